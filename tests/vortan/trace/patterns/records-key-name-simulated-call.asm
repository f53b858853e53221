; Records of a key, the command's name and its routine, the routine entered by a simulated
; call: the return address pushed, then the routine's, then RET.
	.org	0
	ljmp	start
	.org	30h
start:	jnb	ri,start
	clr	ri
	mov	r7,sbuf
	mov	dptr,#cmds
find:	clr	a
	movc	a,@a+dptr
	jz	start
	xrl	a,r7
	jz	found
	mov	a,#5
	add	a,dpl
	mov	dpl,a
	clr	a
	addc	a,dph
	mov	dph,a
	sjmp	find
found:	mov	a,#(start & 0ffh)
	push	acc
	mov	a,#(start >> 8)
	push	acc
	mov	a,#4
	movc	a,@a+dptr
	push	acc
	mov	a,#3
	movc	a,@a+dptr
	push	acc
	ret
cmds:	.db	'A'
	.dw	n_add, c_add
	.db	'S'
	.dw	n_sub, c_sub
	.db	0
n_add:	.db	"add", 0
n_sub:	.db	"subtract", 0
c_add:	mov	a,r1
	add	a,r2
	mov	r1,a
	ret
c_sub:	clr	c
	mov	a,r1
	subb	a,r2
	mov	r1,a
	ret
