; A monitor forwards its interrupts to RAM at 2000h; the timer's slot tests a flag first.
	.org	0
	ljmp	start
	.org	3
	ljmp	2003h
	.org	0bh
	jnb	20h.0,ramvec
	ljmp	tick
ramvec:	ljmp	200bh
	.org	30h
start:	mov	sp,#60h
	setb	ea
idle:	sjmp	idle
tick:	inc	31h
	mov	a,31h
	cjne	a,#100,tick1
	mov	31h,#0
	cpl	p1.0
tick1:	reti
