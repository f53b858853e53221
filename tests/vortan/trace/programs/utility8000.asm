; A utility linked at 8000h that a monitor loads and starts there: no vectors of its own.
; Behind the jump to its start sit its header (name, version, length) and a table of
; baud rate reloads, where a program at 0000h would have its vectors.
	.org	8000h
	ljmp	main
header:	.db	"XFER", 1, 4
	.dw	theend - 8000h
rates:	.db	0a0h, 0d0h, 0e8h, 0f4h, 0fah, 0fdh, 0feh, 0ffh
names:	.db	"300 ", "600 ", "1200", "2400", "4800", "9600", "14k4", "19k2"
	.db	0ffh, 0ffh

main:	mov	dptr,#banner
	lcall	puts
	mov	r7,#5			; 9600 baud
	lcall	setbaud
	mov	r5,#0			; bytes copied
copy:	lcall	getc
	cjne	a,#1ah,copy1		; Ctrl-Z ends the transfer
	sjmp	done
copy1:	mov	dph,#90h		; stored at 9000h on
	mov	dpl,r5
	movx	@dptr,a
	inc	r5
	cjne	r5,#0,copy
done:	mov	dptr,#ended
	lcall	puts
	mov	a,r5
	lcall	puthex
	ret				; back to the monitor that called

; The reload of rate R7 from the table; the rate's name shown.
setbaud:
	mov	a,r7
	mov	dptr,#rates
	movc	a,@a+dptr
	clr	tr1
	mov	th1,a
	mov	tl1,a
	setb	tr1
	mov	a,r7
	rl	a
	rl	a
	mov	dptr,#names
	add	a,dpl
	mov	dpl,a
	mov	r6,#4
sb1:	clr	a
	movc	a,@a+dptr
	lcall	putc
	inc	dptr
	djnz	r6,sb1
	ret

getc:	jnb	ri,getc
	clr	ri
	mov	a,sbuf
	ret

putc:	jnb	ti,putc
	clr	ti
	mov	sbuf,a
	ret

puts:	clr	a
	movc	a,@a+dptr
	jz	puts1
	lcall	putc
	inc	dptr
	sjmp	puts
puts1:	ret

puthex:	push	acc
	swap	a
	lcall	ph1
	pop	acc
ph1:	anl	a,#0fh
	add	a,#90h
	da	a
	addc	a,#40h
	da	a
	sjmp	putc

banner:	.db	13, 10, "XFER 1.4: send, Ctrl-Z ends at ", 0
ended:	.db	13, 10, "bytes: ", 0
theend:
	.end
