; A command table of records: a key and the routine's address, walked until the key matches.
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
	inc	dptr
	inc	dptr
	inc	dptr
	sjmp	find
found:	inc	dptr
	clr	a
	movc	a,@a+dptr
	mov	r6,a
	inc	dptr
	clr	a
	movc	a,@a+dptr
	mov	dpl,a
	mov	dph,r6
	clr	a
	jmp	@a+dptr
cmds:	.db	'R'
	.dw	reset
	.db	'G'
	.dw	go
	.db	'D'
	.dw	dump
	.db	0
reset:	ljmp	0
go:	mov	p1,#0
	ljmp	start
dump:	mov	a,p2
	mov	sbuf,a
	ljmp	start
