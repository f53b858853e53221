; A token interpreter: handlers through a table of addresses, POP DPH / MOV DPL,A.
	.org	0
	ljmp	start
	.org	30h
start:	mov	dptr,#prog
loop:	clr	a
	movc	a,@a+dptr
	inc	dptr
	cjne	a,#4,chk
chk:	jnc	loop
	push	dpl
	push	dph
	rl	a
	mov	r5,a
	mov	dptr,#table
	movc	a,@a+dptr
	push	acc
	mov	a,r5
	inc	a
	movc	a,@a+dptr
	pop	dph
	mov	dpl,a
	clr	a
	jmp	@a+dptr
back:	pop	dph
	pop	dpl
	sjmp	loop
table:	.dw	tk0, tk1, tk2, tk3
tk0:	inc	r0
	sjmp	back
tk1:	dec	r0
	sjmp	back
tk2:	mov	a,r0
	mov	p1,a
	sjmp	back
tk3:	mov	r0,#0
	ljmp	back
prog:	.db	0, 0, 2, 1, 3, 2, 0ffh
