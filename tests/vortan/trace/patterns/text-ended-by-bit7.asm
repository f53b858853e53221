; A routine prints the text after its call; the text's last character has bit 7 set.
	.org	0
	ljmp	start
	.org	30h
start:	lcall	printh
	.db	"Ready", '>' + 80h
	mov	r0,#5
again:	lcall	printh
	.db	"Tick", '.' + 80h
	djnz	r0,again
stop:	sjmp	stop
printh:	pop	dph
	pop	dpl
ph1:	clr	a
	movc	a,@a+dptr
	inc	dptr
	mov	c,acc.7
	anl	a,#7fh
txwait:	jnb	ti,txwait
	clr	ti
	mov	sbuf,a
	jnc	ph1
	clr	a
	jmp	@a+dptr
