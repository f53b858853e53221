; A small program for a board without interrupts: it jumps over a copyright notice that
; fills the bytes where the interrupt vectors would be (0003h-002Bh), since it enables
; no interrupt, and prints the notice on the serial line at each reset. The texts are
; found through a table of their addresses.
	.org	0
	sjmp	start
notice:	.db	"Copyright 1994 Orlet Messtechnik. All rights reserved.", 0
version:
	.db	2, 17
messages:
	.dw	notice, vertext
vertext:
	.db	"version", 0

start:	mov	sp,#30h
	mov	tmod,#20h
	mov	th1,#0fdh
	mov	scon,#52h
	setb	tr1
	mov	r7,#0			; the notice and the word "version"
texts:	mov	a,r7
	rl	a
	mov	dptr,#messages
	movc	a,@a+dptr
	mov	r6,a
	mov	a,r7
	rl	a
	inc	a
	movc	a,@a+dptr
	mov	dpl,a
	mov	dph,r6
	lcall	puts
	mov	a,#' '
	lcall	putc
	inc	r7
	cjne	r7,#2,texts
	mov	dptr,#version
	clr	a
	movc	a,@a+dptr
	lcall	putdigit
	mov	a,#'.'
	lcall	putc
	mov	a,#1
	movc	a,@a+dptr
	mov	b,#10
	div	ab
	lcall	putdigit
	mov	a,b
	lcall	putdigit
loop:	jnb	ri,loop			; echoes what comes, upper case
	clr	ri
	mov	a,sbuf
	cjne	a,#'a',loop1
loop1:	jc	loop2
	cjne	a,#'z'+1,loop3
loop3:	jnc	loop2
	anl	a,#0dfh
loop2:	lcall	putc
	sjmp	loop

puts:	clr	a
	movc	a,@a+dptr
	jz	puts1
	lcall	putc
	inc	dptr
	sjmp	puts
puts1:	ret

putdigit:
	add	a,#'0'
putc:	jnb	ti,putc
	clr	ti
	mov	sbuf,a
	ret
	.end
