; CMDMON: a serial monitor for an 8051 board with 32 KB of external RAM at 0000h.
; The commands are kept in a table of records (key, name, routine) that the command
; loop walks; the matching routine is entered with a simulated call (its address and
; the return address pushed, then RET). The options of the S command sit in a second
; table (key, routine) entered with JMP @A+DPTR. Texts follow the calls that print
; them; ERROR never returns, it drops the stack and goes back to the prompt.

	.equ	rxhead, 30h		; receive ring: next byte to store
	.equ	rxtail, 31h		; receive ring: next byte to read
	.equ	tickhi, 32h		; timer 0 ticks, high byte
	.equ	ticklo, 33h
	.equ	seconds, 34h
	.equ	minutes, 35h
	.equ	hours, 36h
	.equ	arghi, 37h		; first argument
	.equ	arglo, 38h
	.equ	arg2hi, 39h		; second argument
	.equ	arg2lo, 3ah
	.equ	arg3hi, 3bh		; third argument
	.equ	arg3lo, 3ch
	.equ	argc, 3dh		; number of arguments read
	.equ	lineptr, 3eh		; where the parser is in the line
	.equ	flags, 3fh		; bit 0 echo, bit 1 hex upper case, bit 2 paged
	.equ	linebuf, 40h		; the command line, 32 bytes
	.equ	linemax, 31
	.equ	rxbuf, 60h		; the receive ring, 16 bytes
	.equ	stacktop, 6fh
	.equ	accsave, 20h		; what GO restores
	.equ	bsave, 21h
	.equ	pswsave, 22h
	.equ	sumhi, 23h		; running checksum
	.equ	sumlo, 24h
	.equ	count, 25h
	.equ	tmp, 26h
	.equ	pagelines, 27h

	.org	0
	ljmp	reset
	.org	0bh
	ljmp	timer0
	.org	23h
	ljmp	serial

	.org	30h
reset:	mov	sp,#stacktop
	mov	psw,#0
	mov	ie,#0
	lcall	initserial
	lcall	inittimer
	mov	flags,#03h
	mov	pagelines,#20
	setb	ea
	lcall	print
	.db	13, 10, "CMDMON 2.4  serial monitor", 13, 10
	.db	"(c) board support group, type H for help", 13, 10, 0
	lcall	ramtest
	jnc	prompt
	lcall	print
	.db	"External RAM fault at ", 0
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	lcall	crlf

; The command loop: read a line, find its first letter in the command table and enter
; the routine with its return address set to here.
prompt:	mov	sp,#stacktop
	lcall	print
	.db	13, 10, "> ", 0
	lcall	getline
	mov	lineptr,#linebuf
	lcall	skipblanks
	jz	prompt
	lcall	upper
	mov	r7,a
	inc	lineptr
	mov	dptr,#commands
find:	clr	a
	movc	a,@a+dptr
	jz	unknown
	xrl	a,r7
	jz	found
	mov	a,#5
	add	a,dpl
	mov	dpl,a
	clr	a
	addc	a,dph
	mov	dph,a
	sjmp	find
found:	mov	a,#3
	movc	a,@a+dptr
	mov	r6,a
	mov	a,#4
	movc	a,@a+dptr
	mov	r5,a
	mov	a,#(prompt & 0ffh)
	push	acc
	mov	a,#(prompt >> 8)
	push	acc
	mov	a,r5
	push	acc
	mov	a,r6
	push	acc
	ret
unknown:
	lcall	error
	.db	"unknown command", 0

; The commands: the key, the name the help lists, the routine.
commands:
	.db	'H'
	.dw	n_help, cmd_help
	.db	'?'
	.dw	n_help, cmd_help
	.db	'D'
	.dw	n_dump, cmd_dump
	.db	'X'
	.dw	n_xdump, cmd_xdump
	.db	'I'
	.dw	n_idump, cmd_idump
	.db	'E'
	.dw	n_edit, cmd_edit
	.db	'F'
	.dw	n_fill, cmd_fill
	.db	'M'
	.dw	n_move, cmd_move
	.db	'C'
	.dw	n_compare, cmd_compare
	.db	'K'
	.dw	n_check, cmd_check
	.db	'G'
	.dw	n_go, cmd_go
	.db	'R'
	.dw	n_regs, cmd_regs
	.db	'P'
	.dw	n_port, cmd_port
	.db	'L'
	.dw	n_load, cmd_load
	.db	'W'
	.dw	n_write, cmd_write
	.db	'T'
	.dw	n_time, cmd_time
	.db	'N'
	.dw	n_number, cmd_number
	.db	'A'
	.dw	n_arith, cmd_arith
	.db	'S'
	.dw	n_set, cmd_set
	.db	'V'
	.dw	n_version, cmd_version
	.db	'Z'
	.dw	n_zero, cmd_zero
	.db	'Y'
	.dw	n_find, cmd_find
	.db	'U'
	.dw	n_bits, cmd_bits
	.db	'O'
	.dw	n_pattern, cmd_pattern
	.db	'Q'
	.dw	n_ramtest, cmd_ramtest
	.db	'B'
	.dw	n_boot, cmd_boot
	.db	0

n_help:	.db	"H        this list", 0
n_dump:	.db	"D a [b]  dump code memory", 0
n_xdump:
	.db	"X a [b]  dump external RAM", 0
n_idump:
	.db	"I        dump internal RAM", 0
n_edit:	.db	"E a      edit external RAM", 0
n_fill:	.db	"F a b v  fill external RAM", 0
n_move:	.db	"M a b c  move a..b to c", 0
n_compare:
	.db	"C a b c  compare a..b with c", 0
n_check:
	.db	"K a b    checksum of code memory", 0
n_go:	.db	"G a      go to a", 0
n_regs:	.db	"R        registers", 0
n_port:	.db	"P n [v]  read or write port n", 0
n_load:	.db	"L        load Intel HEX", 0
n_write:
	.db	"W a b    write Intel HEX", 0
n_time:	.db	"T [h m]  time since reset", 0
n_number:
	.db	"N v      hex and decimal", 0
n_arith:
	.db	"A a b    sum, difference, product", 0
n_set:	.db	"S o      options E U P", 0
n_version:
	.db	"V        version", 0
n_zero:	.db	"Z        clear external RAM", 0
n_find:	.db	"Y a b v  find bytes in external RAM", 0
n_bits:	.db	"U [n v]  bits 20h-2Fh", 0
n_pattern:
	.db	"O        test pattern", 0
n_ramtest:
	.db	"Q a b    test external RAM", 0
n_boot:	.db	"B        restart", 0

; H: every command's line from the table.
cmd_help:
	lcall	print
	.db	"Commands:", 13, 10, 0
	mov	dptr,#commands
help1:	clr	a
	movc	a,@a+dptr
	jz	help3
	cjne	a,#'?',help2
	sjmp	help4
help2:	push	dpl
	push	dph
	mov	a,#1
	movc	a,@a+dptr
	mov	r6,a
	mov	a,#2
	movc	a,@a+dptr
	mov	dpl,a
	mov	dph,r6
	mov	a,#' '
	lcall	putc
	mov	a,#' '
	lcall	putc
	lcall	putsc
	lcall	crlf
	pop	dph
	pop	dpl
help4:	mov	a,#5
	add	a,dpl
	mov	dpl,a
	clr	a
	addc	a,dph
	mov	dph,a
	sjmp	help1
help3:	ret

; D a [b]: code memory as hex and ASCII, 16 bytes a line.
cmd_dump:
	lcall	getrange
	mov	r4,#0			; 0: code memory
	ljmp	dumprange

; X a [b]: the same from external RAM.
cmd_xdump:
	lcall	getrange
	mov	r4,#1
	ljmp	dumprange

; Dumps from arghi:arglo to arg2hi:arg2lo; R4 says which memory.
dumprange:
	mov	dph,arghi
	mov	dpl,arglo
	mov	count,pagelines
dump1:	lcall	crlf
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	mov	a,#':'
	lcall	putc
	push	dpl
	push	dph
	mov	r3,#16
dump2:	lcall	fetch
	mov	r2,a
	mov	a,#' '
	lcall	putc
	mov	a,r2
	lcall	puthex
	inc	dptr
	djnz	r3,dump2
	pop	dph
	pop	dpl
	mov	a,#' '
	lcall	putc
	mov	r3,#16
dump3:	lcall	fetch
	lcall	printable
	lcall	putc
	lcall	atend
	jc	dump5
	inc	dptr
	djnz	r3,dump3
	lcall	brk
	jc	dump5
	djnz	count,dump1
	mov	a,flags
	jnb	acc.2,dump4
	lcall	more
	jc	dump5
dump4:	mov	count,pagelines
	sjmp	dump1
dump5:	ljmp	crlf

; A byte of the memory R4 names (0 code, 1 external RAM) at DPTR.
fetch:	cjne	r4,#0,fetch1
	clr	a
	movc	a,@a+dptr
	ret
fetch1:	movx	a,@dptr
	ret

; Carry set when DPTR has reached the range's end.
atend:	mov	a,dpl
	cjne	a,arg2lo,atend1
	mov	a,dph
	cjne	a,arg2hi,atend1
	setb	c
	ret
atend1:	clr	c
	ret

; A as it shows in a dump: '.' for what does not print.
printable:
	cjne	a,#20h,print1
print1:	jc	print2
	cjne	a,#7fh,print3
print3:	jc	print4
print2:	mov	a,#'.'
print4:	ret

; I: the 128 bytes of internal RAM, registers included.
cmd_idump:
	mov	r0,#0
idump1:	mov	a,r0
	anl	a,#0fh
	jnz	idump2
	lcall	crlf
	mov	a,r0
	lcall	puthex
	mov	a,#':'
	lcall	putc
idump2:	mov	a,#' '
	lcall	putc
	mov	a,@r0
	lcall	puthex
	inc	r0
	cjne	r0,#80h,idump1
	ljmp	crlf

; E a: shows each byte of external RAM and takes a new value; Enter keeps it, '-' goes
; back, '.' ends.
cmd_edit:
	lcall	gethex
	jnc	edit0
	ljmp	needaddr
edit0:	mov	dph,arghi
	mov	dpl,arglo
edit1:	lcall	crlf
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	mov	a,#' '
	lcall	putc
	movx	a,@dptr
	lcall	puthex
	mov	a,#' '
	lcall	putc
	lcall	getline
	mov	lineptr,#linebuf
	lcall	skipblanks
	jz	edit3
	cjne	a,#'.',edit2
	ret
edit2:	cjne	a,#'-',edit4
	mov	a,dpl
	dec	dpl
	jnz	edit1
	dec	dph
	sjmp	edit1
edit4:	push	dpl
	push	dph
	lcall	gethex
	pop	dph
	pop	dpl
	jc	edit5
	mov	a,arglo
	movx	@dptr,a
	movx	a,@dptr
	cjne	a,arglo,edit6
edit3:	inc	dptr
	sjmp	edit1
edit5:	lcall	print
	.db	" ?", 0
	sjmp	edit1
edit6:	lcall	print
	.db	" does not hold", 0
	sjmp	edit3

; F a b v: external RAM from a to b set to v.
cmd_fill:
	lcall	getthree
	mov	dph,arghi
	mov	dpl,arglo
fill1:	mov	a,arg3lo
	movx	@dptr,a
	lcall	atend
	jc	fill2
	inc	dptr
	sjmp	fill1
fill2:	lcall	print
	.db	"filled", 0
	ret

; M a b c: external RAM a..b copied to c, from the top when c lies inside a..b.
cmd_move:
	lcall	getthree
	lcall	length
	mov	a,arg3lo
	clr	c
	subb	a,arglo
	mov	a,arg3hi
	subb	a,arghi
	jc	move1
	mov	a,arg2lo
	clr	c
	subb	a,arg3lo
	mov	a,arg2hi
	subb	a,arg3hi
	jc	move1
	ljmp	movedown
move1:	mov	r0,arghi		; upwards: source in R0:R1, target in R2:R3
	mov	r1,arglo
	mov	r2,arg3hi
	mov	r3,arg3lo
move2:	mov	dph,r0
	mov	dpl,r1
	movx	a,@dptr
	inc	dptr
	mov	r0,dph
	mov	r1,dpl
	mov	dph,r2
	mov	dpl,r3
	movx	@dptr,a
	inc	dptr
	mov	r2,dph
	mov	r3,dpl
	lcall	countdown
	jnz	move2
	ret

; Copies from the top down: the target overlaps the source's end.
movedown:
	mov	a,arg3lo
	add	a,r7
	mov	r3,a
	mov	a,arg3hi
	addc	a,r6
	mov	r2,a
	mov	r0,arg2hi
	mov	r1,arg2lo
move3:	mov	dph,r0
	mov	dpl,r1
	movx	a,@dptr
	mov	tmp,a
	mov	dph,r2
	mov	dpl,r3
	mov	a,tmp
	movx	@dptr,a
	mov	a,r1
	dec	r1
	jnz	move4
	dec	r0
move4:	mov	a,r3
	dec	r3
	jnz	move5
	dec	r2
move5:	lcall	countdown
	jnz	move3
	ret

; R6:R7 = b - a, the number of bytes less one; R6:R7 + 1 goes to COUNTDOWN's counter.
length:	mov	a,arg2lo
	clr	c
	subb	a,arglo
	mov	r7,a
	mov	a,arg2hi
	subb	a,arghi
	mov	r6,a
	jnc	length1
	lcall	error
	.db	"end before start", 0
length1:
	mov	a,r7
	add	a,#1
	mov	sumlo,a
	clr	a
	addc	a,r6
	mov	sumhi,a
	ret

; Counts sumhi:sumlo down; A is zero when it reaches zero.
countdown:
	mov	a,sumlo
	dec	sumlo
	jnz	count1
	dec	sumhi
count1:	mov	a,sumlo
	orl	a,sumhi
	ret

; C a b c: external RAM a..b against c.., each difference listed.
cmd_compare:
	lcall	getthree
	lcall	length
	mov	r0,arghi
	mov	r1,arglo
	mov	r2,arg3hi
	mov	r3,arg3lo
	mov	r5,#0
comp1:	mov	dph,r2
	mov	dpl,r3
	movx	a,@dptr
	mov	tmp,a
	mov	dph,r0
	mov	dpl,r1
	movx	a,@dptr
	cjne	a,tmp,comp3
comp2:	inc	dptr
	mov	r0,dph
	mov	r1,dpl
	mov	dph,r2
	mov	dpl,r3
	inc	dptr
	mov	r2,dph
	mov	r3,dpl
	lcall	countdown
	jnz	comp1
	mov	a,r5
	jnz	comp4
	lcall	print
	.db	"same", 0
comp4:	ret
comp3:	inc	r5
	push	acc
	lcall	crlf
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	mov	a,#' '
	lcall	putc
	pop	acc
	lcall	puthex
	mov	a,#' '
	lcall	putc
	mov	a,tmp
	lcall	puthex
	lcall	brk
	jnc	comp2
	ret

; K a b: the 16-bit sum and the CRC-16 (CCITT) of code memory a..b.
cmd_check:
	lcall	getrange
	lcall	length
	mov	dph,arghi
	mov	dpl,arglo
	mov	r2,#0			; sum in R2:R3
	mov	r3,#0
	mov	r4,#0ffh		; CRC in R4:R5
	mov	r5,#0ffh
check1:	clr	a
	movc	a,@a+dptr
	push	acc
	add	a,r3
	mov	r3,a
	clr	a
	addc	a,r2
	mov	r2,a
	pop	acc
	lcall	crcbyte
	inc	dptr
	lcall	countdown
	jnz	check1
	lcall	print
	.db	"sum ", 0
	mov	a,r2
	lcall	puthex
	mov	a,r3
	lcall	puthex
	lcall	print
	.db	"  crc ", 0
	mov	a,r4
	lcall	puthex
	mov	a,r5
	ljmp	puthex

; The CRC in R4:R5 taken on over the byte in A, bit by bit (polynomial 1021h).
crcbyte:
	xrl	a,r4
	mov	r4,a
	mov	r6,#8
crc1:	clr	c
	mov	a,r5
	rlc	a
	mov	r5,a
	mov	a,r4
	rlc	a
	mov	r4,a
	jnc	crc2
	mov	a,r4
	xrl	a,#10h
	mov	r4,a
	mov	a,r5
	xrl	a,#21h
	mov	r5,a
crc2:	djnz	r6,crc1
	ret

; G a: the registers saved by R restored, then a jump to a (pushed and returned to: the
; program may end with RET and come back to the prompt).
cmd_go:	lcall	gethex
	jnc	go1
	ljmp	needaddr
go1:	mov	a,#(prompt & 0ffh)
	push	acc
	mov	a,#(prompt >> 8)
	push	acc
	mov	a,arglo
	push	acc
	mov	a,arghi
	push	acc
	mov	b,bsave
	mov	psw,pswsave
	mov	a,accsave
	ret

; R: A, B, PSW, SP and the registers of bank 0.
cmd_regs:
	lcall	print
	.db	"A=", 0
	mov	a,accsave
	lcall	puthex
	lcall	print
	.db	" B=", 0
	mov	a,bsave
	lcall	puthex
	lcall	print
	.db	" PSW=", 0
	mov	a,pswsave
	lcall	puthex
	lcall	print
	.db	" SP=", 0
	mov	a,sp
	lcall	puthex
	lcall	crlf
	mov	r0,#0
regs1:	mov	a,#'R'
	lcall	putc
	mov	a,r0
	add	a,#'0'
	lcall	putc
	mov	a,#'='
	lcall	putc
	mov	a,@r0
	lcall	puthex
	mov	a,#' '
	lcall	putc
	inc	r0
	cjne	r0,#8,regs1
	ret

; P n [v]: port n read, or written with v.
cmd_port:
	lcall	gethex
	jc	port9
	mov	r7,arglo
	mov	a,r7
	anl	a,#0fch
	jnz	port9
	lcall	gethex
	jnc	portw
	mov	a,r7
	jz	portr0
	dec	a
	jz	portr1
	dec	a
	jz	portr2
	mov	a,p3
	sjmp	portr
portr0:	mov	a,p0
	sjmp	portr
portr1:	mov	a,p1
	sjmp	portr
portr2:	mov	a,p2
portr:	push	acc
	lcall	print
	.db	"port = ", 0
	pop	acc
	ljmp	puthex
portw:	mov	a,r7
	jz	portw0
	dec	a
	jz	portw1
	dec	a
	jz	portw2
	mov	p3,arglo
	ret
portw0:	mov	p0,arglo
	ret
portw1:	mov	p1,arglo
	ret
portw2:	mov	p2,arglo
	ret
port9:	lcall	error
	.db	"port 0 to 3", 0

; L: Intel HEX records into external RAM until the end record; each record's checksum
; is checked, a '.' shown for each good one.
cmd_load:
	lcall	print
	.db	"send the file", 13, 10, 0
	mov	r5,#0			; records
load1:	lcall	getc
	cjne	a,#1bh,load2
	ret
load2:	cjne	a,#':',load1
	mov	sumlo,#0
	lcall	gethexbyte
	mov	r7,a			; count
	lcall	gethexbyte
	mov	dph,a
	lcall	gethexbyte
	mov	dpl,a
	lcall	gethexbyte
	mov	r6,a			; type
	mov	a,r7
	jz	load4
load3:	lcall	gethexbyte
	cjne	r6,#0,load5
	movx	@dptr,a
	inc	dptr
load5:	djnz	r7,load3
load4:	lcall	gethexbyte
	mov	a,sumlo
	jnz	loadbad
	inc	r5
	mov	a,#'.'
	lcall	putc
	cjne	r6,#1,load1
	lcall	print
	.db	13, 10, "loaded, records: ", 0
	mov	a,r5
	ljmp	puthex
loadbad:
	lcall	error
	.db	"checksum", 0

; Two hex digits from the line into A, added to the record's checksum.
gethexbyte:
	lcall	getc
	lcall	hexvalue
	jc	hexbad
	swap	a
	mov	tmp,a
	lcall	getc
	lcall	hexvalue
	jc	hexbad
	orl	a,tmp
	push	acc
	add	a,sumlo
	mov	sumlo,a
	pop	acc
	ret
hexbad:	lcall	error
	.db	"not a hex digit", 0

; W a b: external RAM a..b as Intel HEX records of 16 bytes, then the end record.
cmd_write:
	lcall	getrange
	lcall	length
	mov	dph,arghi
	mov	dpl,arglo
write1:	mov	r7,#16
	mov	a,sumhi
	jnz	write2
	mov	a,sumlo
	jz	write5
	cjne	a,#16,write3
write3:	jnc	write2
	mov	r7,a
write2:	lcall	crlf
	mov	a,#':'
	lcall	putc
	mov	tmp,#0
	mov	a,r7
	lcall	hexsum
	mov	a,dph
	lcall	hexsum
	mov	a,dpl
	lcall	hexsum
	clr	a
	lcall	hexsum
write4:	movx	a,@dptr
	lcall	hexsum
	inc	dptr
	lcall	countdown
	djnz	r7,write4
	mov	a,tmp
	cpl	a
	inc	a
	lcall	puthex
	sjmp	write1
write5:	lcall	print
	.db	13, 10, ":00000001FF", 13, 10, 0
	ret

; A in hex, added to the checksum in TMP.
hexsum:	push	acc
	add	a,tmp
	mov	tmp,a
	pop	acc
	ljmp	puthex

; T [h m]: the time since reset, or set to h:m.
cmd_time:
	lcall	gethex
	jc	time1
	mov	r7,arglo
	lcall	gethex
	jc	time1
	clr	ea
	mov	hours,r7
	mov	minutes,arglo
	mov	seconds,#0
	setb	ea
time1:	mov	a,hours
	lcall	putdec2
	mov	a,#':'
	lcall	putc
	mov	a,minutes
	lcall	putdec2
	mov	a,#':'
	lcall	putc
	mov	a,seconds
	ljmp	putdec2

; A (0-99) as two decimal digits.
putdec2:
	mov	b,#10
	div	ab
	add	a,#'0'
	lcall	putc
	mov	a,b
	add	a,#'0'
	ljmp	putc

; N v: v in hex, in decimal and as a character.
cmd_number:
	lcall	gethex
	jnc	num1
	ljmp	needaddr
num1:	mov	a,arghi
	lcall	puthex
	mov	a,arglo
	lcall	puthex
	lcall	print
	.db	"h = ", 0
	mov	r6,arghi
	mov	r7,arglo
	lcall	putdec
	mov	a,arghi
	jnz	num2
	mov	a,arglo
	lcall	printable
	push	acc
	lcall	print
	.db	" = '", 0
	pop	acc
	lcall	putc
	mov	a,#27h
	lcall	putc
num2:	ret

; R6:R7 in decimal, without leading zeros.
putdec:	mov	r5,#0			; digits pushed
putdec1:
	mov	r3,#10
	lcall	div16
	mov	a,r4
	push	acc
	inc	r5
	mov	a,r6
	orl	a,r7
	jnz	putdec1
putdig:	pop	acc
	add	a,#'0'
	lcall	putc
	djnz	r5,putdig
	ret

; R6:R7 divided by R3 (1-255): the quotient in R6:R7, the remainder in R4.
div16:	mov	r4,#0
	mov	r2,#16
div1:	clr	c
	mov	a,r7
	rlc	a
	mov	r7,a
	mov	a,r6
	rlc	a
	mov	r6,a
	mov	a,r4
	rlc	a
	mov	r4,a
	jc	div2
	clr	c
	subb	a,r3
	jc	div3
div4:	mov	r4,a
	inc	r7
	sjmp	div3
div2:	clr	c
	subb	a,r3
	sjmp	div4
div3:	djnz	r2,div1
	ret

; A a b: a+b, a-b and a*b (32 bits).
cmd_arith:
	lcall	gethex
	jc	arith9
	mov	arg3hi,arghi
	mov	arg3lo,arglo
	lcall	gethex
	jc	arith9
	lcall	print
	.db	"sum ", 0
	mov	a,arg3lo
	add	a,arglo
	mov	r7,a
	mov	a,arg3hi
	addc	a,arghi
	lcall	puthex
	mov	a,r7
	lcall	puthex
	lcall	print
	.db	"  difference ", 0
	mov	a,arg3lo
	clr	c
	subb	a,arglo
	mov	r7,a
	mov	a,arg3hi
	subb	a,arghi
	lcall	puthex
	mov	a,r7
	lcall	puthex
	lcall	print
	.db	"  product ", 0
	lcall	mul16
	mov	a,r0
	lcall	puthex
	mov	a,r1
	lcall	puthex
	mov	a,r2
	lcall	puthex
	mov	a,r3
	ljmp	puthex
arith9:	lcall	error
	.db	"two numbers", 0

; arg3hi:arg3lo times arghi:arglo into R0:R1:R2:R3.
mul16:	mov	a,arg3lo
	mov	b,arglo
	mul	ab
	mov	r3,a
	mov	r2,b
	mov	a,arg3hi
	mov	b,arglo
	mul	ab
	add	a,r2
	mov	r2,a
	clr	a
	addc	a,b
	mov	r1,a
	mov	a,arg3lo
	mov	b,arghi
	mul	ab
	add	a,r2
	mov	r2,a
	mov	a,b
	addc	a,r1
	mov	r1,a
	clr	a
	rlc	a
	mov	r0,a
	mov	a,arg3hi
	mov	b,arghi
	mul	ab
	add	a,r1
	mov	r1,a
	mov	a,b
	addc	a,r0
	mov	r0,a
	ret

; S o: an option letter, looked up in the table of options (key, routine) and entered
; with JMP @A+DPTR.
cmd_set:
	lcall	skipblanks
	jz	set9
	lcall	upper
	mov	r7,a
	mov	dptr,#options
set1:	clr	a
	movc	a,@a+dptr
	jz	set9
	xrl	a,r7
	jz	set2
	inc	dptr
	inc	dptr
	inc	dptr
	sjmp	set1
set2:	mov	a,#1
	movc	a,@a+dptr
	mov	r6,a
	mov	a,#2
	movc	a,@a+dptr
	mov	dpl,a
	mov	dph,r6
	clr	a
	jmp	@a+dptr
set9:	lcall	error
	.db	"options: E echo, U upper case, P paging, L lines, B baud", 0

options:
	.db	'E'
	.dw	opt_echo
	.db	'U'
	.dw	opt_upper
	.db	'P'
	.dw	opt_page
	.db	'L'
	.dw	opt_lines
	.db	'B'
	.dw	opt_baud
	.db	0

opt_echo:
	xrl	flags,#01h
	lcall	print
	.db	"echo ", 0
	mov	a,flags
	anl	a,#01h
	sjmp	onoff
opt_upper:
	xrl	flags,#02h
	lcall	print
	.db	"upper case ", 0
	mov	a,flags
	anl	a,#02h
	sjmp	onoff
opt_page:
	xrl	flags,#04h
	lcall	print
	.db	"paging ", 0
	mov	a,flags
	anl	a,#04h
onoff:	jz	onoff1
	lcall	print
	.db	"on", 0
	ret
onoff1:	lcall	print
	.db	"off", 0
	ret
opt_lines:
	inc	lineptr
	lcall	gethex
	jc	lines1
	mov	a,arglo
	jz	lines1
	mov	pagelines,a
	ret
lines1:	lcall	error
	.db	"lines 1 to FF", 0

; V: the version and the memory sizes found.
cmd_version:
	lcall	print
	.db	"CMDMON 2.4, 11.0592 MHz, 9600 baud", 13, 10
	.db	"commands: ", 0
	mov	dptr,#commands
	mov	r7,#0
ver1:	clr	a
	movc	a,@a+dptr
	jz	ver2
	inc	r7
	mov	a,#5
	add	a,dpl
	mov	dpl,a
	clr	a
	addc	a,dph
	mov	dph,a
	sjmp	ver1
ver2:	mov	a,r7
	ljmp	puthex

; Z: external RAM cleared after a question.
cmd_zero:
	lcall	print
	.db	"clear all external RAM (Y/N)? ", 0
	lcall	getc
	lcall	upper
	cjne	a,#'Y',zero2
	mov	dptr,#0
zero1:	clr	a
	movx	@dptr,a
	inc	dptr
	mov	a,dph
	cjne	a,#80h,zero1
	lcall	print
	.db	"cleared", 0
zero2:	ret

; B: a restart as after power-on; it does not come back.
cmd_boot:
	lcall	print
	.db	"restart", 13, 10, 0
	lcall	drain
	clr	ea
	ljmp	reset

; Waits until the last byte has left the transmitter.
drain:	mov	r7,#0
drain1:	djnz	r7,drain1
	ret

; ----------------------------------------------------------------------------------
; Reading the command line.

; A line into LINEBUF, ended by CR, with backspace; a zero after the last character.
getline:
	mov	r0,#linebuf
getl1:	lcall	getc
	cjne	a,#0dh,getl2
	mov	@r0,#0
	ljmp	crlf
getl2:	cjne	a,#08h,getl3
	cjne	r0,#linebuf,getl4
	sjmp	getl1
getl4:	dec	r0
	lcall	print
	.db	8, ' ', 8, 0
	sjmp	getl1
getl3:	cjne	a,#' ',getl5
getl5:	jc	getl1
	cjne	r0,#linebuf+linemax,getl6
	mov	a,#07h
	lcall	putc
	sjmp	getl1
getl6:	mov	@r0,a
	inc	r0
	mov	r7,a
	mov	a,flags
	jnb	acc.0,getl1
	mov	a,r7
	lcall	putc
	sjmp	getl1

; The next character of the line that is not a blank, left under LINEPTR; zero at the end.
skipblanks:
	mov	r0,lineptr
skip1:	mov	a,@r0
	cjne	a,#' ',skip2
	inc	r0
	sjmp	skip1
skip2:	mov	lineptr,r0
	ret

; A in upper case.
upper:	cjne	a,#'a',upper1
upper1:	jc	upper2
	cjne	a,#'z'+1,upper3
upper3:	jnc	upper2
	add	a,#'A'-'a'
upper2:	ret

; The value of the hex digit in A; carry set for a character that is none.
hexvalue:
	lcall	upper
	clr	c
	subb	a,#'0'
	jc	hexv9
	cjne	a,#10,hexv1
hexv1:	jc	hexv8
	subb	a,#7
	cjne	a,#10,hexv2
hexv2:	jc	hexv9
	cjne	a,#16,hexv3
hexv3:	jnc	hexv9
hexv8:	clr	c
	ret
hexv9:	setb	c
	ret

; A hex number from the line into arghi:arglo; carry set when there is none.
gethex:	lcall	skipblanks
	jz	geth9
	mov	arghi,#0
	mov	arglo,#0
	mov	r2,#0			; digits taken
geth1:	mov	r0,lineptr
	mov	a,@r0
	lcall	hexvalue
	jc	geth2
	mov	r3,#4
geth3:	clr	c
	xch	a,arglo
	rlc	a
	xch	a,arglo
	xch	a,arghi
	rlc	a
	xch	a,arghi
	djnz	r3,geth3
	orl	arglo,a
	inc	r2
	inc	lineptr
	sjmp	geth1
geth2:	mov	a,r2
	jz	geth9
	clr	c
	ret
geth9:	setb	c
	ret

; "a [b]": the range a..b, b = a + 127 when it is left out.
getrange:
	lcall	gethex
	jc	needaddr
	mov	arg3hi,arghi
	mov	arg3lo,arglo
	lcall	gethex
	jnc	range1
	mov	a,arg3lo
	add	a,#7fh
	mov	arglo,a
	clr	a
	addc	a,arg3hi
	mov	arghi,a
range1:	mov	arg2hi,arghi
	mov	arg2lo,arglo
	mov	arghi,arg3hi
	mov	arglo,arg3lo
	ret

; "a b c": three numbers, all needed.
getthree:
	lcall	gethex
	jc	needaddr
	mov	r6,arghi
	mov	r7,arglo
	lcall	gethex
	jc	needaddr
	mov	arg2hi,arghi
	mov	arg2lo,arglo
	lcall	gethex
	jc	needaddr
	mov	arg3hi,arghi
	mov	arg3lo,arglo
	mov	arghi,r6
	mov	arglo,r7
	ret

needaddr:
	lcall	error
	.db	"address expected", 0

; Prints "? " and the zero-ended text after its call, then drops the stack and goes back
; to the prompt: it never returns.
error:	lcall	print
	.db	"? ", 0
	pop	dph
	pop	dpl
	lcall	putsc
	ljmp	prompt

; Y a b v [v ...]: the bytes v (up to 8) searched in external RAM a..b; each place found
; is listed.
cmd_find:
	lcall	getrange2
	mov	r2,#0			; pattern length
	mov	r1,#linebuf+24		; the pattern goes behind the line's usual end
find1:	lcall	gethex
	jc	find2
	mov	@r1,arglo
	inc	r1
	inc	r2
	cjne	r2,#8,find1
find2:	mov	a,r2
	jnz	find3
	lcall	error
	.db	"bytes to find expected", 0
find3:	mov	dph,arg3hi
	mov	dpl,arg3lo
	mov	r5,#0			; found
find4:	push	dpl
	push	dph
	mov	r1,#linebuf+24
	mov	a,r2
	mov	r3,a
find5:	movx	a,@dptr
	xrl	a,@r1
	jnz	find6
	inc	dptr
	inc	r1
	djnz	r3,find5
	pop	dph
	pop	dpl
	inc	r5
	lcall	crlf
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	lcall	brk
	jc	find8
	sjmp	find7
find6:	pop	dph
	pop	dpl
find7:	mov	a,dpl
	cjne	a,arg2lo,find9
	mov	a,dph
	cjne	a,arg2hi,find9
	mov	a,r5
	jnz	find8
	lcall	print
	.db	"not found", 0
find8:	ret
find9:	inc	dptr
	sjmp	find4

; "a b" both needed, a into arg3, b into arg2.
getrange2:
	lcall	gethex
	jc	rng9
	mov	arg3hi,arghi
	mov	arg3lo,arglo
	lcall	gethex
	jc	rng9
	mov	arg2hi,arghi
	mov	arg2lo,arglo
	ret
rng9:	ljmp	needaddr

; U [n v]: the bit-addressable bytes 20h-2Fh as bits, or bit n set to v (0 or 1).
cmd_bits:
	lcall	gethex
	jc	bits1
	mov	r7,arglo
	mov	a,r7
	jb	acc.7,bits9
	lcall	gethex
	jc	bits9
	mov	a,r7
	rr	a
	rr	a
	rr	a
	anl	a,#0fh
	add	a,#20h
	mov	r0,a
	mov	a,r7
	anl	a,#07h
	mov	dptr,#bitmasks
	movc	a,@a+dptr
	mov	r6,a
	mov	a,arglo
	jz	bits2
	mov	a,@r0
	orl	a,r6
	mov	@r0,a
	ret
bits2:	mov	a,r6
	cpl	a
	anl	a,@r0
	mov	@r0,a
	ret
bits1:	mov	r0,#20h
bits3:	lcall	crlf
	mov	a,r0
	lcall	puthex
	mov	a,#':'
	lcall	putc
	mov	a,#' '
	lcall	putc
	mov	a,@r0
	mov	r6,#8
bits4:	rlc	a
	mov	r5,a
	clr	a
	addc	a,#'0'
	lcall	putc
	mov	a,r5
	djnz	r6,bits4
	inc	r0
	cjne	r0,#30h,bits3
	ret
bits9:	lcall	error
	.db	"bit 0 to 7F, value 0 or 1", 0

bitmasks:
	.db	01h, 02h, 04h, 08h, 10h, 20h, 40h, 80h

; O: a test pattern on the line, 72 printable characters a line shifted by one each line,
; until a key comes.
cmd_pattern:
	mov	r7,#' '
pat1:	lcall	crlf
	mov	a,r7
	mov	r6,#72
pat2:	lcall	putc
	inc	a
	cjne	a,#7fh,pat3
	mov	a,#' '
pat3:	djnz	r6,pat2
	inc	r7
	cjne	r7,#7fh,pat4
	mov	r7,#' '
pat4:	lcall	brk
	jnc	pat1
	ret

; S B n: the baud rate from the table of timer 1 reloads: 0 1200, 1 2400, 2 4800,
; 3 9600, 4 19200 (SMOD set).
opt_baud:
	inc	lineptr
	lcall	gethex
	jc	baud9
	mov	a,arglo
	cjne	a,#5,baud1
baud1:	jnc	baud9
	mov	r7,a
	lcall	print
	.db	"switch the terminal now", 13, 10, 0
	lcall	drain
	mov	a,r7
	add	a,#baudtab - baud2
	movc	a,@a+pc
baud2:	clr	tr1
	mov	th1,a
	mov	tl1,a
	anl	pcon,#7fh
	cjne	r7,#4,baud3
	orl	pcon,#80h
baud3:	setb	tr1
	ret
baudtab:
	.db	0e8h, 0f4h, 0fah, 0fdh, 0fdh
baud9:	lcall	error
	.db	"baud 0 1200, 1 2400, 2 4800, 3 9600, 4 19200", 0

; Q a b: a walking-ones test of external RAM a..b; each byte that does not hold a bit
; is listed with the bit pattern read back. The old contents are put back.
cmd_ramtest:
	lcall	getrange2
	mov	dph,arg3hi
	mov	dpl,arg3lo
	mov	r5,#0			; faults
qt1:	movx	a,@dptr
	mov	r4,a			; the old contents
	mov	r3,#01h
qt2:	mov	a,r3
	movx	@dptr,a
	movx	a,@dptr
	xrl	a,r3
	jz	qt3
	inc	r5
	push	acc
	lcall	crlf
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	lcall	print
	.db	" bits ", 0
	pop	acc
	lcall	puthex
qt3:	mov	a,r3
	rl	a
	mov	r3,a
	cjne	a,#01h,qt2
	mov	a,r4
	movx	@dptr,a
	mov	a,dpl
	cjne	a,arg2lo,qt4
	mov	a,dph
	cjne	a,arg2hi,qt4
	mov	a,r5
	jnz	qt5
	lcall	print
	.db	"RAM good", 0
qt5:	ret
qt4:	inc	dptr
	lcall	brk
	jnc	qt1
	ret

; ----------------------------------------------------------------------------------
; Serial line and output.

; Timer 1 in mode 2 for 9600 baud at 11.0592 MHz, the receiver on, its interrupt on.
initserial:
	mov	rxhead,#rxbuf
	mov	rxtail,#rxbuf
	mov	tmod,#21h
	mov	th1,#0fdh
	mov	tl1,#0fdh
	mov	scon,#52h		; mode 1, receiver on, TI set: the transmitter is free
	setb	tr1
	setb	es
	ret

; Timer 0 in mode 1, one interrupt every 50 ms.
inittimer:
	mov	tickhi,#0
	mov	ticklo,#0
	mov	seconds,#0
	mov	minutes,#0
	mov	hours,#0
	mov	th0,#4bh
	mov	tl0,#0fdh
	setb	tr0
	setb	et0
	ret

; The next received byte from the ring, waiting for one.
getc:	mov	a,rxtail
	cjne	a,rxhead,getc1
	orl	pcon,#01h		; idle until an interrupt
	sjmp	getc
getc1:	push	0
	mov	r0,a
	mov	a,@r0
	inc	r0
	cjne	r0,#rxbuf+16,getc2
	mov	r0,#rxbuf
getc2:	mov	rxtail,r0
	pop	0
	ret

; A to the transmitter, after the byte before it has left.
putc:	jnb	ti,putc
	clr	ti
	mov	sbuf,a
	ret

crlf:	mov	a,#13
	lcall	putc
	mov	a,#10
	ljmp	putc

; A as two hex digits.
puthex:	push	acc
	swap	a
	lcall	hexdigit
	pop	acc
hexdigit:
	anl	a,#0fh
	add	a,#(digits - hexd1) & 0ffh
	movc	a,@a+pc
hexd1:	ljmp	putc
digits:	.db	"0123456789ABCDEF"

; The zero-ended text at DPTR in code memory; DPTR is left behind its zero.
putsc:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jz	putsc1
	lcall	putc
	sjmp	putsc
putsc1:	ret

; Prints the zero-ended text after its call and returns behind it.
print:	pop	dph
	pop	dpl
	lcall	putsc
	clr	a
	jmp	@a+dptr

; Carry set when a key waits: the listing stops (the key is taken).
brk:	mov	a,rxtail
	cjne	a,rxhead,brk1
	clr	c
	ret
brk1:	lcall	getc
	setb	c
	ret

; "more?" after a page: carry set for Esc or Q.
more:	lcall	print
	.db	13, 10, "-- more --", 0
	lcall	getc
	lcall	upper
	cjne	a,#1bh,more1
	setb	c
	ret
more1:	cjne	a,#'Q',more2
	setb	c
	ret
more2:	clr	c
	ret

; Writes and reads back two patterns in every 256th byte of external RAM; carry set and
; DPTR at the fault when one does not hold.
ramtest:
	mov	dptr,#0
ram1:	mov	a,#55h
	movx	@dptr,a
	movx	a,@dptr
	cjne	a,#55h,ram9
	mov	a,#0aah
	movx	@dptr,a
	movx	a,@dptr
	cjne	a,#0aah,ram9
	inc	dph
	mov	a,dph
	cjne	a,#80h,ram1
	clr	c
	ret
ram9:	setb	c
	ret

; ----------------------------------------------------------------------------------
; Interrupts.

; Timer 0: 20 ticks make a second; the clock runs in seconds, minutes and hours.
timer0:	push	psw
	push	acc
	mov	th0,#4bh
	mov	tl0,#0fdh
	inc	ticklo
	mov	a,ticklo
	jnz	tim1
	inc	tickhi
tim1:	cjne	a,#20,tim9
	mov	ticklo,#0
	inc	seconds
	mov	a,seconds
	cjne	a,#60,tim9
	mov	seconds,#0
	inc	minutes
	mov	a,minutes
	cjne	a,#60,tim9
	mov	minutes,#0
	inc	hours
	mov	a,hours
	cjne	a,#24,tim9
	mov	hours,#0
tim9:	pop	acc
	pop	psw
	reti

; Serial: a received byte into the ring (dropped when it is full); TI is left for PUTC.
serial:	jnb	ri,ser9
	push	psw
	push	acc
	push	0
	clr	ri
	mov	r0,rxhead
	mov	@r0,sbuf
	inc	r0
	cjne	r0,#rxbuf+16,ser1
	mov	r0,#rxbuf
ser1:	mov	a,r0
	cjne	a,rxtail,ser2
	sjmp	ser3			; full: the byte is lost
ser2:	mov	rxhead,r0
ser3:	pop	0
	pop	acc
	pop	psw
ser9:	reti

; ----------------------------------------------------------------------------------
; Left from version 2.2: a beep through P1.7 and a slow hex output, no longer called.

beep:	mov	r6,#200
beep1:	cpl	p1.7
	mov	r7,#250
beep2:	djnz	r7,beep2
	djnz	r6,beep1
	setb	p1.7
	ret

puthexslow:
	push	acc
	swap	a
	anl	a,#0fh
	add	a,#90h
	da	a
	addc	a,#40h
	da	a
	lcall	putc
	lcall	drain
	pop	acc
	anl	a,#0fh
	add	a,#90h
	da	a
	addc	a,#40h
	da	a
	lcall	putc
	ljmp	drain

	.end
