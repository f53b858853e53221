; A task's address pushed as a return address for the scheduler, which starts it by
; returning into it long after: the address is a constant pushed, no path returns there.
	.org	0
	ljmp	start
	.org	30h
start:	mov	sp,#30h
	mov	a,#(task & 0ffh)
	push	acc
	mov	a,#(task >> 8)
	push	acc
	mov	60h,sp
	mov	sp,#50h
	lcall	idle
idle:	sjmp	idle
task:	cpl	p1.2
	sjmp	task
