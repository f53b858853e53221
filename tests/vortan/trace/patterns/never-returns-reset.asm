; A routine that restarts the program: it jumps to the reset. After the call, a text.
	.org	0
	ljmp	start
	.org	30h
start:	jb	p1.0,go
	lcall	restart
	.db	0a3h, 0e0h, 0f0h, 22h
go:	mov	p2,#1
	sjmp	start
restart: clr	ea
	ljmp	0
