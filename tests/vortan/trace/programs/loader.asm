; A boot loader linked at 8000h (a monitor jumps there): a table of 16-bit handler
; addresses pushed and jumped to with RET, a CRC table between the routines.
	.org	8000h
	ljmp	boot
	.org	800bh
	reti

	.org	8040h
boot:	mov	sp,#30h
next:	jnb	ri,next
	clr	ri
	mov	a,sbuf
	anl	a,#03h
	rl	a
	add	a,#handlers & 0ffh
	mov	dpl,a
	clr	a
	addc	a,#handlers >> 8
	mov	dph,a
	clr	a
	movc	a,@a+dptr
	push	acc
	inc	dptr
	clr	a
	movc	a,@a+dptr
	push	acc
	ret
handlers:
	.db	erase & 0ffh, erase >> 8, write & 0ffh, write >> 8
	.db	verify & 0ffh, verify >> 8, go & 0ffh, go >> 8
crc:	.db	00h, 07h, 0eh, 09h, 1ch, 1bh, 12h, 15h, 38h, 3fh, 36h, 31h, 24h, 23h, 2ah, 2dh
erase:	mov	p1,#0
	sjmp	next
write:	mov	r0,#20h
	mov	a,@r0
	anl	a,#0fh
	mov	dptr,#crc
	movc	a,@a+dptr
	mov	p1,a
	sjmp	next
verify:	cpl	p1.0
	sjmp	next
go:	ljmp	0
