; A utility a monitor starts at 8000h: no vectors there, its texts right after the jump.
	.org	8000h
	ljmp	main
msg:	.db	0e4h, 12h, 80h, 20h, 22h, "utility", 0
more:	.db	02h, 80h, 40h, 0d2h, 0afh, 0
main:	mov	dptr,#msg
	clr	a
	movc	a,@a+dptr
	mov	p1,a
	mov	dptr,#more
	clr	a
	movc	a,@a+dptr
	mov	p2,a
stay:	sjmp	stay
