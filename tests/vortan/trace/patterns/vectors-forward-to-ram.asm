; Every vector forwards to RAM except the serial one, which has a handler of its own.
	.org	0
	ljmp	start
	.org	3
	ljmp	8003h
	.org	0bh
	ljmp	800bh
	.org	13h
	ljmp	8013h
	.org	23h
	ajmp	serial
	.org	30h
start:	mov	scon,#50h
	setb	es
	setb	ea
wait:	sjmp	wait
serial:	jnb	ri,serial1
	clr	ri
	mov	a,sbuf
	mov	sbuf,a
serial1: reti
