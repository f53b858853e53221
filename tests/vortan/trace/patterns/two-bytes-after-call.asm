; A routine takes two bytes after its call (a 16-bit constant) and returns behind them
; with PUSH, PUSH, RET.
	.org	0
	ljmp	start
	.org	30h
start:	lcall	ldconst
	.db	12h, 34h
	mov	p1,r6
	lcall	ldconst
	.db	0e5h, 0ffh
	mov	p2,r7
halt:	sjmp	halt
ldconst: pop	dph
	pop	dpl
	clr	a
	movc	a,@a+dptr
	mov	r6,a
	inc	dptr
	clr	a
	movc	a,@a+dptr
	mov	r7,a
	inc	dptr
	push	dpl
	push	dph
	ret
