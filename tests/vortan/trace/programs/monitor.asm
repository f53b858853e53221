; A serial monitor: texts placed after the calls that print them, a command table of AJMPs,
; a timer interrupt and a table of constants read with MOVC A,@A+PC.
	.org	0
	ljmp	start
	.org	0bh
	ljmp	tick
	.org	23h
	reti

	.org	30h
start:	mov	sp,#60h
	mov	tmod,#21h
	mov	th1,#0fdh
	mov	scon,#50h
	setb	tr1
	setb	et0
	setb	ea
	acall	text
	.db	"Monitor 1.0", 13, 10, 0
loop:	acall	getc
	anl	a,#03h
	mov	dptr,#commands
	add	a,acc
	jmp	@a+dptr
commands:
	ajmp	help
	ajmp	dump
	ajmp	fill
	ajmp	quit
help:	acall	text
	.db	"Commands: H D F Q", 13, 10, 0
	sjmp	loop
dump:	mov	r7,#8
dump1:	mov	a,r7
	acall	digit
	acall	putc
	djnz	r7,dump1
	sjmp	loop
fill:	mov	r0,#40h
	mov	r7,#16
fill1:	mov	@r0,#0
	inc	r0
	djnz	r7,fill1
	acall	text
	.db	"Filled", 13, 10, 0
	sjmp	loop
quit:	clr	ea
	sjmp	quit

; Prints the zero-ended text after its call and returns behind it.
text:	pop	dph
	pop	dpl
text1:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jz	text2
	acall	putc
	sjmp	text1
text2:	clr	a
	jmp	@a+dptr

getc:	jnb	ri,getc
	clr	ri
	mov	a,sbuf
	ret

putc:	mov	sbuf,a
putc1:	jnb	ti,putc1
	clr	ti
	ret

; The hex digit of A's low four bits.
digit:	anl	a,#0fh
	add	a,#1
	movc	a,@a+pc
	ret
	.db	"0123456789ABCDEF"

tick:	push	acc
	inc	r6
	pop	acc
	reti
