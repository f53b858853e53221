; Tasks registered at run time: their addresses stored to RAM and called later through it.
	.org	0
	ljmp	start
	.org	30h
start:	mov	dptr,#blink
	mov	40h,dpl
	mov	41h,dph
	mov	dptr,#count
	mov	42h,dpl
	mov	43h,dph
	mov	r0,#40h
run:	mov	dpl,@r0
	inc	r0
	mov	dph,@r0
	inc	r0
	lcall	calldp
	cjne	r0,#44h,run
	sjmp	start
calldp:	clr	a
	jmp	@a+dptr
blink:	cpl	p1.0
	ret
count:	inc	30h
	ret
