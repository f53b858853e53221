; Code nothing in the image reaches: a routine behind a text, kept for a program loaded
; later, and one in a table of entry points that other programs call at fixed addresses.
	.org	0
	ljmp	start
	.org	30h
start:	mov	dptr,#hello
	clr	a
	movc	a,@a+dptr
	mov	p1,a
idle:	sjmp	idle
hello:	.db	"Hello", 0
spare:	mov	a,#1
	mov	p2,a
	ret
	.org	100h
entries: ljmp	service
service: inc	31h
	ret
