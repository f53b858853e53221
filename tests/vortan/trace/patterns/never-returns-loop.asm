; A routine that never returns: it reports and waits for the watchdog. The bytes after a
; call to it are a table, no code of the caller.
	.org	0
	ljmp	start
	.org	30h
start:	mov	a,p1
	jz	ok
	lcall	fatal
codes:	.db	0e4h, 0f5h, 90h, 22h
ok:	mov	dptr,#codes
	movc	a,@a+dptr
	mov	p2,a
	sjmp	start
fatal:	mov	p3,#0
die:	sjmp	die
