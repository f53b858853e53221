; Commands 0-2 through a table of addresses, low byte first, entered by PUSH, PUSH, RET.
	.org	0
	ljmp	start
	.org	30h
start:	mov	a,p1
	anl	a,#7
	cjne	a,#3,s1
s1:	jnc	start
	add	a,acc
	mov	r2,a
	mov	dptr,#cmds
	movc	a,@a+dptr
	push	acc
	mov	a,r2
	inc	a
	movc	a,@a+dptr
	push	acc
	ret
cmds:	.db	c0 & 0ffh, c0 >> 8, c1 & 0ffh, c1 >> 8, c2 & 0ffh, c2 >> 8
c0:	mov	p2,#1
	sjmp	start
c1:	mov	p2,#2
	sjmp	start
c2:	cpl	p3.4
	ajmp	start
