; A routine is handed the address of a handler in R6 (low) and R7 (high) and keeps it.
	.org	0
	ljmp	start
	.org	30h
start:	mov	r6,#(onkey & 0ffh)
	mov	r7,#(onkey >> 8)
	lcall	sethook
	mov	r6,#(ontick & 0ffh)
	mov	r7,#(ontick >> 8)
	lcall	sethook
loop:	sjmp	loop
sethook: mov	a,r6
	mov	50h,a
	mov	a,r7
	mov	51h,a
	ret
onkey:	mov	a,sbuf
	mov	p1,a
	ret
ontick:	cpl	p1.1
	ret
