; A round-robin scheduler: the tasks are registered at run time, their addresses loaded
; as constants (into DPTR, or into R6 and R7) and stored in a table in RAM; the scheduler
; calls each through its stored address. A timer routine is registered the same way.
; Some code is reached by nothing in the image: the entry table at 0F00h that a program
; loaded later calls, and a routine left from testing.
	.equ	tasktab, 40h		; up to 8 entries of two bytes (high, low)
	.equ	ntasks, 3fh
	.equ	current, 3eh
	.equ	tickhook, 3ch		; high byte; low at 3Dh
	.equ	counter, 30h
	.equ	leds, 31h
	.equ	rxcount, 32h

	.org	0
	ljmp	start
	.org	0bh
	ljmp	timer0

	.org	30h
start:	mov	sp,#60h
	mov	ntasks,#0
	mov	dptr,#blinker		; a task by DPTR
	lcall	addtask
	mov	dptr,#counter_task
	lcall	addtask
	mov	r6,#(echo_task & 0ffh)	; one by R6 (low) and R7 (high)
	mov	r7,#(echo_task >> 8)
	lcall	addtask67
	mov	r6,#(watch_task & 0ffh)
	mov	r7,#(watch_task >> 8)
	lcall	addtask67
	mov	r6,#(selftest & 0ffh)	; a routine run once, called through R6 and R7
	mov	r7,#(selftest >> 8)
	lcall	callr67
	mov	dptr,#ontick		; the timer's routine, stored to RAM
	mov	tickhook,dph
	mov	tickhook+1,dpl
	mov	tmod,#21h
	mov	th1,#0fdh
	mov	scon,#52h
	setb	tr1
	setb	tr0
	setb	et0
	setb	ea
; The scheduler: each task called in turn for ever.
sched:	mov	current,#0
sched1:	mov	a,current
	cjne	a,ntasks,sched2
	sjmp	sched
sched2:	rl	a
	add	a,#tasktab
	mov	r0,a
	mov	a,#(sched3 & 0ffh)	; the task returns to sched3
	push	acc
	mov	a,#(sched3 >> 8)
	push	acc
	inc	r0
	mov	a,@r0			; low byte first onto the stack, then high
	push	acc
	dec	r0
	mov	a,@r0
	push	acc
	ret
sched3:	inc	current
	sjmp	sched1

; DPTR into the task table.
addtask:
	mov	r7,dph
	mov	r6,dpl
; R7:R6 into the task table.
addtask67:
	mov	a,ntasks
	cjne	a,#8,add1
	ret				; full
add1:	rl	a
	add	a,#tasktab
	mov	r0,a
	mov	a,r7
	mov	@r0,a
	inc	r0
	mov	a,r6
	mov	@r0,a
	inc	ntasks
	ret

; Calls the routine whose address is in R7 (high) and R6 (low).
callr67:
	mov	a,r6
	push	acc
	mov	a,r7
	push	acc
	ret

; Lights every lamp of port 1 for a moment at start.
selftest:
	mov	p1,#0
	mov	r5,#0
self1:	djnz	r5,self1
	mov	p1,#0ffh
	ret

blinker:
	mov	a,counter
	anl	a,#3fh
	jnz	blink1
	cpl	p1.0
blink1:	ret

counter_task:
	inc	leds
	mov	a,leds
	swap	a
	anl	a,#0f0h
	orl	a,#01h
	anl	p1,#0fh
	orl	p1,a
	ret

echo_task:
	jnb	ri,echo1
	clr	ri
	inc	rxcount
	mov	a,sbuf
	mov	sbuf,a
echo1:	ret

watch_task:
	mov	a,rxcount
	cjne	a,#100,watch1
	mov	rxcount,#0
	cpl	p1.1
watch1:	ret

; Timer 0: calls the routine whose address is in tickhook.
timer0:	push	acc
	push	psw
	mov	a,#(timer1 & 0ffh)
	push	acc
	mov	a,#(timer1 >> 8)
	push	acc
	push	tickhook+1
	push	tickhook
	ret
timer1:	pop	psw
	pop	acc
	reti

ontick:	inc	counter
	ret

; Left from testing: shows the task table on port 2. Nothing calls it.
showtasks:
	mov	r0,#tasktab
	mov	r7,ntasks
show1:	mov	a,@r0
	mov	p2,a
	inc	r0
	mov	a,@r0
	mov	p2,a
	inc	r0
	djnz	r7,show1
	ret

; The entry table for a program loaded later: a task added by its address in DPTR, the
; task count read. Nothing in this image jumps here.
	.org	0f00h
	ljmp	api_addtask
	ljmp	api_count
api_addtask:
	clr	ea
	lcall	addtask
	setb	ea
	ret
api_count:
	mov	a,ntasks
	ret
	.end
