; FLASHBOOT: the boot loader in the 8 KB ROM of a data logger. The application lives in
; the flash at 2000h-7FFFh, which the board maps into code and external data memory
; alike; its interrupt vectors sit at 2003h, 200Bh, ... and the ROM's vectors forward to
; them. While the loader itself runs (BOOTING set) timer 0 and the serial line are its
; own: those two slots test the flag and jump either into the application or to the
; loader's handler.
;
; The loader stays when P3.2 is held low at reset or when the application's signature
; (5Ah A5h at 2040h) is missing. It then speaks a binary protocol on the serial line:
;   C_SOH, command, length, length bytes of data, CRC-16 high, low
; and answers C_ACK (06h) with a reply in the same frame, or C_NAK (15h) and an error code.
; An Intel HEX text mode is entered with the command 'H'.

	.equ	appbase, 2000h
	.equ	appsig, 2040h
	.equ	append, 7fffh
	.equ	flash5555, 5555h	; the flash's unlock addresses (29F-series, 32 KB mapped)
	.equ	flash2aaa, 2aaah

	.equ	C_SOH, 01h
	.equ	C_ACK, 06h
	.equ	C_NAK, 15h

	.equ	E_CRC, 1		; error codes of a C_NAK
	.equ	E_CMD, 2
	.equ	E_LEN, 3
	.equ	E_RANGE, 4
	.equ	E_FLASH, 5
	.equ	E_TIMEOUT, 6
	.equ	E_VERIFY, 7

	.flag	booting, 20h.0		; the loader owns timer 0 and the serial line
	.flag	timedout, 20h.1
	.flag	hexmode, 20h.2
	.flag	stayin, p3.2		; low at reset: stay in the loader

	.equ	cmd, 30h		; the frame received
	.equ	len, 31h
	.equ	crchi, 32h
	.equ	crclo, 33h
	.equ	addrhi, 34h
	.equ	addrlo, 35h
	.equ	cnthi, 36h
	.equ	cntlo, 37h
	.equ	ticks, 38h		; timer 0 ticks left before a time-out
	.equ	rxhead, 39h
	.equ	rxtail, 3ah
	.equ	status, 3bh
	.equ	tries, 3ch
	.equ	sum, 3dh
	.equ	rectype, 3eh
	.equ	baudsel, 3fh
	.equ	rxbuf, 40h		; the receive ring, 16 bytes
	.equ	frame, 50h		; the frame's data, up to 40h bytes (to 8Fh, upper RAM)
	.equ	stacktop, 0a0h

	.org	0
	ljmp	reset
	.org	03h
	ljmp	appbase+03h		; external 0: the application's
	.org	0bh
	jb	booting,t0own		; timer 0: the loader's while it runs
	ljmp	appbase+0bh
t0own:	ajmp	tick
	.org	13h
	ljmp	appbase+13h
	.org	1bh
	ljmp	appbase+1bh
	.org	23h
	jb	booting,serown		; serial: the loader's while it runs
	ljmp	appbase+23h
serown:	ajmp	serial
	.org	2bh
	ljmp	appbase+2bh

	.org	30h
reset:	mov	sp,#stacktop
	mov	ie,#0
	clr	booting
	mov	a,7fh			; the application asks for the loader: 'B' left at 7Fh
	mov	7fh,#0
	cjne	a,#'B',reset1
	sjmp	loader
reset1:	jnb	stayin,loader
	mov	dptr,#appsig		; the signature, read as code
	clr	a
	movc	a,@a+dptr
	cjne	a,#5ah,loader
	mov	a,#1
	movc	a,@a+dptr
	cjne	a,#0a5h,loader
	lcall	appcrc			; and the application's CRC, kept at 2042h
	jnz	loader
	ljmp	appbase			; into the application: never back here

loader:	setb	booting
	mov	baudsel,#3
	mov	dptr,#blink		; the sign of life while the loader waits
	lcall	sethook
	lcall	initserial
	lcall	inittimer
	setb	ea
	mov	dptr,#banner
	lcall	sendtext
	lcall	romcheck
	jnc	loader1
	mov	dptr,#t_romfault
	lcall	sendtext
loader1:
	clr	hexmode
; The loop of frames: each one received, checked and carried out.
frames:	mov	sp,#stacktop
	lcall	getframe
	jnc	frames1
	mov	a,status
	lcall	nak
	sjmp	frames
frames1:
	mov	a,cmd
	cjne	a,#'H',frames4
	ljmp	hextext
frames4:
	cjne	a,#'X',frames5
	lcall	xmodem
	sjmp	frames
frames5:
	cjne	a,#'M',frames2
	ljmp	service
frames2:
	clr	c
	subb	a,#'A'
	jc	badcmd
	cjne	a,#12,frames3
frames3:
	jnc	badcmd
	mov	dptr,#cmdjumps
	rl	a
	jmp	@a+dptr
badcmd:	mov	a,#E_CMD
	lcall	nak
	sjmp	frames

; Commands 'A' to 'L', one AJMP each.
cmdjumps:
	ajmp	c_info			; A
	ajmp	c_baud			; B
	ajmp	c_checksum		; C
	ajmp	c_dump			; D
	ajmp	c_erase			; E
	ajmp	c_fill			; F
	ajmp	c_go			; G
	ajmp	c_hello			; H is the text mode, taken before; this one greets
	ajmp	c_id			; I
	ajmp	c_jump			; J
	ajmp	c_keep			; K
	ajmp	c_load			; L

banner:	.db	13, 10, "FLASHBOOT 3.1 ", 0
t_romfault:
	.db	"ROM checksum wrong", 13, 10, 0

; A: the loader's version, the application area and the flash's size in KB.
c_info:	mov	r0,#frame
	mov	@r0,#3			; version 3.1
	inc	r0
	mov	@r0,#1
	inc	r0
	mov	@r0,#(appbase >> 8)
	inc	r0
	mov	@r0,#(appbase & 0ffh)
	inc	r0
	mov	@r0,#(append >> 8)
	inc	r0
	mov	@r0,#(append & 0ffh)
	inc	r0
	mov	@r0,#32
	mov	len,#7
	ljmp	reply

; B n: the baud rate: 0 1200, 1 2400, 2 4800, 3 9600, 4 19200. The answer still goes
; out at the old rate.
c_baud:	mov	a,len
	cjne	a,#1,c_baud9
	mov	a,frame
	cjne	a,#5,c_baud1
c_baud1:
	jnc	c_baud9
	push	acc
	mov	len,#0
	lcall	reply
	lcall	txdone
	pop	baudsel
	lcall	initserial
	ljmp	frames
c_baud9:
	mov	a,#E_LEN
	ljmp	nakloop

; C a n: the CRC-16 of n bytes of code memory from a.
c_checksum:
	lcall	addrcount
	mov	crchi,#0ffh
	mov	crclo,#0ffh
	mov	dph,addrhi
	mov	dpl,addrlo
cs1:	mov	a,cnthi
	orl	a,cntlo
	jz	cs2
	clr	a
	movc	a,@a+dptr
	inc	dptr
	lcall	crcupdate
	lcall	countdown
	sjmp	cs1
cs2:	mov	frame,crchi
	mov	frame+1,crclo
	mov	len,#2
	ljmp	reply

; D a n: n (up to 64) bytes of code memory from a.
c_dump:	lcall	addrcount
	mov	a,cnthi
	jnz	dump9
	mov	a,cntlo
	jz	dump9
	cjne	a,#41h,dump1
dump1:	jnc	dump9
	mov	len,a
	mov	r7,a
	mov	r0,#frame
	mov	dph,addrhi
	mov	dpl,addrlo
dump2:	clr	a
	movc	a,@a+dptr
	mov	@r0,a
	inc	r0
	inc	dptr
	djnz	r7,dump2
	ljmp	reply
dump9:	mov	a,#E_LEN
	ljmp	nakloop

; E s: flash sector s (0-5, 4 KB each from 2000h) erased.
c_erase:
	mov	a,len
	cjne	a,#1,erase9
	mov	a,frame
	cjne	a,#6,erase1
erase1:	jnc	erase8
	swap	a			; the sector's address: 2000h + s * 1000h
	add	a,#20h
	mov	dph,a
	mov	dpl,#0
	lcall	flasherase
	jc	erase7
	mov	len,#0
	ljmp	reply
erase7:	mov	a,#E_FLASH
	ljmp	nakloop
erase8:	mov	a,#E_RANGE
	ljmp	nakloop
erase9:	mov	a,#E_LEN
	ljmp	nakloop

; F a n v: n bytes of the flash from a programmed with v.
c_fill:	mov	a,len
	cjne	a,#5,fill9
	mov	a,frame+4
	mov	sum,a
	lcall	addrcount
	lcall	inapp
	jc	fill8
	mov	dph,addrhi
	mov	dpl,addrlo
fill1:	mov	a,cnthi
	orl	a,cntlo
	jz	fill2
	mov	a,sum
	lcall	flashbyte
	jc	fill7
	inc	dptr
	lcall	countdown
	sjmp	fill1
fill2:	mov	len,#0
	ljmp	reply
fill7:	mov	a,#E_FLASH
	ljmp	nakloop
fill8:	mov	a,#E_RANGE
	ljmp	nakloop
fill9:	mov	a,#E_LEN
	ljmp	nakloop

; G a: an answer, then a call of a (a routine of the application that returns, or a
; test program in RAM); the loader takes its own interrupts again afterwards.
c_go:	mov	a,len
	cjne	a,#2,go9
	mov	len,#0
	lcall	reply
	lcall	txdone
	mov	a,#(go1 & 0ffh)
	push	acc
	mov	a,#(go1 >> 8)
	push	acc
	push	frame+1
	push	frame
	ret
go1:	mov	sp,#stacktop
	setb	booting
	lcall	initserial
	ljmp	frames
go9:	mov	a,#E_LEN
	ljmp	nakloop

; 'H' as a frame: an answer "hello".
c_hello:
	mov	frame,#'h'
	mov	frame+1,#'e'
	mov	frame+2,#'l'
	mov	frame+3,#'l'
	mov	frame+4,#'o'
	mov	len,#5
	ljmp	reply

; I: the flash's maker and device codes.
c_id:	lcall	flashid
	mov	frame,r6
	mov	frame+1,r7
	mov	len,#2
	ljmp	reply

; J: the application started as after a reset that found it good.
c_jump:	mov	len,#0
	lcall	reply
	lcall	txdone
	clr	ea
	mov	ie,#0
	clr	booting
	mov	sp,#07h
	ljmp	appbase

; K: the application marked good: its CRC and the signature written at 2040h.
c_keep:	lcall	appcrcvalue
	mov	dptr,#appsig+2
	mov	a,crchi
	lcall	flashbyte
	jc	keep9
	inc	dptr
	mov	a,crclo
	lcall	flashbyte
	jc	keep9
	mov	dptr,#appsig
	mov	a,#5ah
	lcall	flashbyte
	jc	keep9
	inc	dptr
	mov	a,#0a5h
	lcall	flashbyte
	jc	keep9
	mov	len,#0
	ljmp	reply
keep9:	mov	a,#E_FLASH
	ljmp	nakloop

; L a data: the data programmed into the flash from a, each byte read back.
c_load:	mov	a,len
	clr	c
	subb	a,#3
	jc	load9
	inc	a
	mov	r7,a
	mov	addrhi,frame
	mov	addrlo,frame+1
	mov	cnthi,#0
	mov	cntlo,r7
	lcall	inapp
	jc	load8
	mov	dph,addrhi
	mov	dpl,addrlo
	mov	r0,#frame+2
load1:	mov	a,@r0
	lcall	flashbyte
	jc	load7
	clr	a
	movc	a,@a+dptr
	xrl	a,@r0
	jnz	load6
	inc	r0
	inc	dptr
	djnz	r7,load1
	mov	len,#0
	ljmp	reply
load6:	mov	a,#E_VERIFY
	ljmp	nakloop
load7:	mov	a,#E_FLASH
	ljmp	nakloop
load8:	mov	a,#E_RANGE
	ljmp	nakloop
load9:	mov	a,#E_LEN
	ljmp	nakloop

; A C_NAK with the code in A, then the next frame.
nakloop:
	lcall	nak
	ljmp	frames

; The address and the count from the frame's first four bytes.
addrcount:
	mov	a,len
	clr	c
	subb	a,#4
	jc	ac9
	mov	addrhi,frame
	mov	addrlo,frame+1
	mov	cnthi,frame+2
	mov	cntlo,frame+3
	ret
ac9:	mov	a,#E_LEN
	ljmp	nakloop

; Carry set when addrhi:addrlo .. + cnthi:cntlo - 1 leaves 2000h-7FFFh.
inapp:	mov	a,addrhi
	cjne	a,#20h,inapp1
inapp1:	jc	inapp9
	mov	a,addrlo
	add	a,cntlo
	mov	a,addrhi
	addc	a,cnthi
	jc	inapp9
	cjne	a,#80h,inapp2
	mov	a,addrlo		; exactly up to 7FFFh is fine
	add	a,cntlo
	jz	inapp3
inapp9:	setb	c
	ret
inapp2:	jnc	inapp9
inapp3:	clr	c
	ret

; cnthi:cntlo counted down by one.
countdown:
	mov	a,cntlo
	dec	cntlo
	jnz	cd1
	dec	cnthi
cd1:	ret

; ----------------------------------------------------------------------------------
; Frames.

; A frame into cmd, len and frame; carry set and the error code in STATUS when the CRC
; is wrong, the length too large or the line fell silent inside the frame.
getframe:
gf1:	lcall	getc			; wait for C_SOH as long as it takes
	cjne	a,#C_SOH,gf1
	mov	crchi,#0ffh
	mov	crclo,#0ffh
	lcall	getcto
	jc	gftime
	mov	cmd,a
	lcall	crcupdate
	lcall	getcto
	jc	gftime
	mov	len,a
	lcall	crcupdate
	mov	a,len
	cjne	a,#41h,gf2
gf2:	jnc	gflen
	mov	r7,len
	mov	r0,#frame
	mov	a,r7
	jz	gf4
gf3:	lcall	getcto
	jc	gftime
	mov	@r0,a
	inc	r0
	lcall	crcupdate
	djnz	r7,gf3
gf4:	lcall	getcto		; the CRC itself: the register ends at zero
	jc	gftime
	lcall	crcupdate
	lcall	getcto
	jc	gftime
	lcall	crcupdate
	mov	a,crchi
	orl	a,crclo
	jnz	gfcrc
	clr	c
	ret
gftime:	mov	status,#E_TIMEOUT
	setb	c
	ret
gflen:	mov	status,#E_LEN
	setb	c
	ret
gfcrc:	mov	status,#E_CRC
	setb	c
	ret

; C_ACK and the frame of cmd, len and the data in FRAME, with its CRC.
reply:	mov	a,#C_ACK
	lcall	putc
	mov	crchi,#0ffh
	mov	crclo,#0ffh
	mov	a,#C_SOH
	lcall	putc
	mov	a,cmd
	lcall	putcrc
	mov	a,len
	lcall	putcrc
	mov	r7,len
	mov	r0,#frame
	mov	a,r7
	jz	reply2
reply1:	mov	a,@r0
	lcall	putcrc
	inc	r0
	djnz	r7,reply1
reply2:	mov	a,crchi
	lcall	putc
	mov	a,crclo
	ljmp	putc

; A sent and taken into the CRC.
putcrc:	push	acc
	lcall	crcupdate
	pop	acc
	ljmp	putc

; C_NAK and the error code in A.
nak:	push	acc
	mov	a,#C_NAK
	lcall	putc
	pop	acc
	ljmp	putc

; The CRC-16 (CCITT, 1021h) in crchi:crclo taken on over A, four bits at a time with a
; table of 16 words.
crcupdate:
	push	acc
	swap	a
	lcall	crcnibble
	pop	acc
crcnibble:
	anl	a,#0fh
	mov	b,a
	mov	a,crchi
	swap	a
	anl	a,#0fh
	xrl	a,b			; the table's index
	rl	a
	mov	b,a
	mov	a,crchi			; crc << 4
	swap	a
	anl	a,#0f0h
	mov	crchi,a
	mov	a,crclo
	swap	a
	push	acc
	anl	a,#0fh
	orl	crchi,a
	pop	acc
	anl	a,#0f0h
	mov	crclo,a
	push	dph
	push	dpl
	mov	dptr,#crctable
	mov	a,b
	movc	a,@a+dptr
	xrl	crchi,a
	mov	a,b
	inc	a
	movc	a,@a+dptr
	xrl	crclo,a
	pop	dpl
	pop	dph
	ret

crctable:
	.dw	0000h, 1021h, 2042h, 3063h, 4084h, 50a5h, 60c6h, 70e7h
	.dw	8108h, 9129h, 0a14ah, 0b16bh, 0c18ch, 0d1adh, 0e1ceh, 0f1efh

; ----------------------------------------------------------------------------------
; The flash: a 29F-series part with its unlock cycles on 5555h and 2AAAh, programmed
; through external data memory.

; The unlock cycles before each command.
unlock:	push	dph
	push	dpl
	mov	dptr,#flash5555
	mov	a,#0aah
	movx	@dptr,a
	mov	dptr,#flash2aaa
	mov	a,#55h
	movx	@dptr,a
	pop	dpl
	pop	dph
	ret

; The command in A written to 5555h after the unlock cycles.
flashcmd:
	push	acc
	lcall	unlock
	pop	acc
	push	dph
	push	dpl
	mov	dptr,#flash5555
	movx	@dptr,a
	pop	dpl
	pop	dph
	ret

; A programmed at DPTR; carry set when the part reports a fault or takes too long. An
; already equal byte is not programmed again.
flashbyte:
	mov	r6,a
	movx	a,@dptr
	xrl	a,r6
	jz	fb8
	mov	a,#0a0h
	lcall	flashcmd
	mov	a,r6
	movx	@dptr,a
	ljmp	flashwait
fb8:	clr	c
	ret

; The 4 KB sector at DPTR erased; carry set on a fault.
flasherase:
	mov	a,#80h
	lcall	flashcmd
	lcall	unlock
	mov	a,#30h
	movx	@dptr,a
	mov	r6,#0ffh		; what an erased byte reads
	mov	ticks,#250		; up to 5 s
	sjmp	fw1

; Polls DQ7 at DPTR until it shows bit 7 of R6 (done) or DQ5 rises (the part's own
; time-out), with a time-out of ours of 100 ms besides.
flashwait:
	mov	ticks,#5
fw1:	clr	timedout
fw2:	movx	a,@dptr
	xrl	a,r6
	jnb	acc.7,fw8
	movx	a,@dptr
	jb	acc.5,fw3
	jnb	timedout,fw2
	sjmp	fw9
fw3:	movx	a,@dptr			; DQ5 up: one more look at DQ7
	xrl	a,r6
	jnb	acc.7,fw8
fw9:	mov	a,#0f0h			; reset the part to reading
	movx	@dptr,a
	mov	a,#E_FLASH
	lcall	logevent
	setb	c
	ret
fw8:	clr	c
	ret

; The maker's code into R6 and the device's into R7 (autoselect), then back to reading.
flashid:
	mov	a,#90h
	lcall	flashcmd
	mov	dptr,#appbase
	movx	a,@dptr
	mov	r6,a
	inc	dptr
	movx	a,@dptr
	mov	r7,a
	mov	a,#0f0h
	movx	@dptr,a
	ret

; The CRC-16 of the application (2000h-203Fh and 2044h-7FFFh) into crchi:crclo.
appcrcvalue:
	mov	crchi,#0ffh
	mov	crclo,#0ffh
	mov	dptr,#appbase
acv1:	mov	a,dph
	cjne	a,#(appsig >> 8),acv2
	mov	a,dpl
	cjne	a,#(appsig & 0ffh),acv2
	inc	dptr			; the signature and the CRC are left out
	inc	dptr
	inc	dptr
	inc	dptr
acv2:	clr	a
	movc	a,@a+dptr
	lcall	crcupdate
	inc	dptr
	mov	a,dph
	cjne	a,#80h,acv1
	ret

; Zero in A when the CRC kept at 2042h is the application's.
appcrc:	lcall	appcrcvalue
	mov	dptr,#appsig+2
	clr	a
	movc	a,@a+dptr
	xrl	a,crchi
	jnz	appcrc9
	mov	a,#1
	movc	a,@a+dptr
	xrl	a,crclo
appcrc9:
	ret

; ----------------------------------------------------------------------------------
; The Intel HEX text mode: records are programmed into the flash as they come; each good
; record is answered with '.', a bad one with '?' and the reason; the end record or
; Esc goes back to the frames.

hextext:
	setb	hexmode
	mov	dptr,#hexhello
	lcall	sendtext
ht1:	lcall	getc
	cjne	a,#1bh,ht2
	sjmp	htend
ht2:	cjne	a,#':',ht1
	mov	sum,#0
	lcall	hexbyte
	jc	htbad
	mov	r7,a			; the count
	lcall	hexbyte
	jc	htbad
	mov	addrhi,a
	lcall	hexbyte
	jc	htbad
	mov	addrlo,a
	lcall	hexbyte
	jc	htbad
	mov	rectype,a
	mov	r0,#frame
	mov	a,r7
	jz	ht4
	cjne	a,#41h,ht3
ht3:	jnc	htlong
	mov	a,r7
	mov	r5,a
ht5:	lcall	hexbyte
	jc	htbad
	mov	@r0,a
	inc	r0
	djnz	r5,ht5
ht4:	lcall	hexbyte			; the checksum: the sum ends at zero
	jc	htbad
	mov	a,sum
	jnz	htsum
	mov	a,rectype
	jz	htdata
	cjne	a,#1,ht6
htend:	mov	dptr,#hexbye
	lcall	sendtext
	clr	hexmode
	ljmp	frames
ht6:	mov	a,#'.'			; other record types are taken and ignored
	lcall	putc
	sjmp	ht1
htdata:	mov	cnthi,#0
	mov	cntlo,r7
	lcall	inapp
	jc	htrange
	mov	dph,addrhi
	mov	dpl,addrlo
	mov	r0,#frame
	mov	a,r7
	jz	ht8
ht7:	mov	a,@r0
	lcall	flashbyte
	jc	htflash
	inc	r0
	inc	dptr
	djnz	r7,ht7
ht8:	mov	a,#'.'
	lcall	putc
	ljmp	ht1
htbad:	mov	dptr,#m_digit
	sjmp	htsay
htlong:	mov	dptr,#m_long
	sjmp	htsay
htsum:	mov	dptr,#m_sum
	sjmp	htsay
htrange:
	mov	dptr,#m_range
	sjmp	htsay
htflash:
	mov	dptr,#m_flash
htsay:	mov	a,#'?'
	lcall	putc
	lcall	sendtext
	ljmp	ht1

hexhello:
	.db	13, 10, "send the HEX file, Esc ends", 13, 10, 0
hexbye:	.db	13, 10, "HEX mode ends", 13, 10, 0
m_digit:
	.db	"not a hex digit", 13, 10, 0
m_long:	.db	"record too long", 13, 10, 0
m_sum:	.db	"checksum", 13, 10, 0
m_range:
	.db	"outside 2000-7FFF", 13, 10, 0
m_flash:
	.db	"flash fault", 13, 10, 0

; Two hex digits into A, added to SUM; carry set for another character.
hexbyte:
	lcall	getc
	lcall	hexdigit
	jc	hb9
	swap	a
	mov	b,a
	lcall	getc
	lcall	hexdigit
	jc	hb9
	orl	a,b
	push	acc
	add	a,sum
	mov	sum,a
	pop	acc
	clr	c
hb9:	ret

; The value of the hex digit in A (either case); carry set for another character.
hexdigit:
	cjne	a,#'a',hd1
hd1:	jc	hd2
	clr	c
	subb	a,#'a'-'A'
hd2:	clr	c
	subb	a,#'0'
	jc	hd9
	cjne	a,#10,hd3
hd3:	jc	hd8
	subb	a,#'A'-'0'-10
	jc	hd9
	cjne	a,#16,hd4
hd4:	jnc	hd9
	cjne	a,#10,hd5
hd5:	jc	hd9
hd8:	clr	c
	ret
hd9:	setb	c
	ret

; ----------------------------------------------------------------------------------
; The serial line and timer 0 while the loader runs.

; The baud rate of BAUDSEL from the table of timer 1 reloads; the receive ring emptied.
initserial:
	clr	es
	clr	tr1
	mov	rxhead,#rxbuf
	mov	rxtail,#rxbuf
	mov	a,tmod
	anl	a,#0fh
	orl	a,#20h
	mov	tmod,a
	mov	a,baudsel
	anl	a,#07h
	mov	dptr,#baudreload
	movc	a,@a+dptr
	mov	th1,a
	mov	tl1,a
	anl	pcon,#7fh
	mov	a,baudsel
	cjne	a,#4,is1
	orl	pcon,#80h		; 19200: SMOD doubles 9600
is1:	mov	scon,#52h
	setb	tr1
	setb	es
	ret

baudreload:
	.db	0e8h, 0f4h, 0fah, 0fdh, 0fdh, 0fdh, 0fdh, 0fdh

; Timer 0 in mode 1: a tick each 20 ms.
inittimer:
	mov	a,tmod
	anl	a,#0f0h
	orl	a,#01h
	mov	tmod,a
	mov	th0,#0b8h
	mov	tl0,#00h
	setb	tr0
	setb	et0
	ret

; The loader's timer 0: TIMEDOUT set when TICKS runs out.
tick:	mov	th0,#0b8h
	mov	tl0,#00h
	push	psw
	djnz	ticks,tick1
	setb	timedout
	mov	ticks,#1
tick1:	pop	psw
	reti

; The loader's serial interrupt: a byte into the ring, dropped when it is full.
serial:	jnb	ri,sr9
	clr	ri
	push	psw
	push	acc
	mov	a,r0
	push	acc
	mov	r0,rxhead
	mov	@r0,sbuf
	inc	r0
	cjne	r0,#rxbuf+16,sr1
	mov	r0,#rxbuf
sr1:	mov	a,r0
	cjne	a,rxtail,sr2
	sjmp	sr3
sr2:	mov	rxhead,r0
sr3:	pop	acc
	mov	r0,a
	pop	acc
	pop	psw
sr9:	reti

; The next byte from the ring, waiting for ever.
getc:	mov	a,rxtail
	cjne	a,rxhead,getc1
	mov	0a6h,#1eh		; the watchdog fed while we wait
	mov	0a6h,#0e1h
	lcall	callhook
	sjmp	getc
getc1:	mov	a,r0
	push	acc
	mov	r0,rxtail
	mov	a,@r0
	mov	b,a
	inc	r0
	cjne	r0,#rxbuf+16,getc2
	mov	r0,#rxbuf
getc2:	mov	rxtail,r0
	pop	acc
	mov	r0,a
	mov	a,b
	ret

; The next byte, waiting up to 1 s; carry set when none came.
getcto:	mov	ticks,#50
	clr	timedout
gct1:	mov	a,rxtail
	cjne	a,rxhead,gct2
	jnb	timedout,gct1
	setb	c
	ret
gct2:	lcall	getc
	clr	c
	ret

putc:	jnb	ti,putc
	clr	ti
	mov	sbuf,a
	ret

; Waits until the last byte has gone out.
txdone:	jnb	ti,txdone
	ret

; The zero-ended text at DPTR in code memory.
sendtext:
	clr	a
	movc	a,@a+dptr
	jz	st9
	lcall	putc
	inc	dptr
	sjmp	sendtext
st9:	ret

; ----------------------------------------------------------------------------------
; XMODEM ('X' as a frame, or X in the service menu): 128-byte blocks with a CRC-16,
; programmed into the flash from 2000h on. The sender is asked with 'C' for the CRC form.

	.equ	X_SOH, 01h
	.equ	X_EOT, 04h
	.equ	X_CAN, 18h
	.equ	blockno, 2fh
	.equ	xbuf, 0100h		; the block as received: the board's 256 bytes of XRAM
xmodem:	mov	dptr,#xhello
	lcall	sendtext
	mov	addrhi,#(appbase >> 8)
	mov	addrlo,#(appbase & 0ffh)
	mov	blockno,#1
	mov	tries,#20
xm1:	mov	a,#'C'			; ask for the CRC form until the sender starts
	lcall	putc
	lcall	getcto
	jnc	xm2
	djnz	tries,xm1
	ljmp	xmfail
xm2:	cjne	a,#X_SOH,xm3
	sjmp	xmblock
xm3:	cjne	a,#X_EOT,xm4
	mov	a,#C_ACK
	lcall	putc
	mov	dptr,#xdone
	lcall	sendtext
	ret
xm4:	cjne	a,#X_CAN,xm1
	ljmp	xmfail

; A block: its number, the number's complement, 128 bytes and the CRC.
xmblock:
	lcall	getcto
	jc	xmnak
	mov	r6,a
	lcall	getcto
	jc	xmnak
	cpl	a
	xrl	a,r6
	jnz	xmnak
	mov	crchi,#0
	mov	crclo,#0
	mov	dptr,#xbuf
	mov	r7,#128
xb1:	lcall	getcto
	jc	xmnak
	movx	@dptr,a
	inc	dptr
	lcall	crcupdate
	djnz	r7,xb1
	lcall	getcto
	jc	xmnak
	lcall	crcupdate
	lcall	getcto
	jc	xmnak
	lcall	crcupdate
	mov	a,crchi
	orl	a,crclo
	jnz	xmnak
	mov	a,r6
	cjne	a,blockno,xb2
	sjmp	xb3
xb2:	inc	a			; the last block again: its ACK was lost
	cjne	a,blockno,xmfail
	sjmp	xmack
xb3:	mov	cnthi,#0
	mov	cntlo,#128
	lcall	inapp
	jc	xmfail
	mov	r7,#128
	mov	r0,#0			; the offset in the block
xb4:	mov	dph,#(xbuf >> 8)
	mov	a,r0
	mov	dpl,a
	movx	a,@dptr
	mov	dph,addrhi
	mov	dpl,addrlo
	lcall	flashbyte
	jc	xmfail
	inc	dptr
	mov	addrhi,dph
	mov	addrlo,dpl
	inc	r0
	djnz	r7,xb4
	inc	blockno
xmack:	mov	a,#C_ACK
	lcall	putc
	mov	tries,#10
	ljmp	xm1
xmnak:	lcall	purge
	mov	a,#C_NAK
	lcall	putc
	djnz	tries,xmnak1
	sjmp	xmfail
xmnak1:	ljmp	xm1
xmfail:	mov	a,#X_CAN
	lcall	putc
	lcall	putc
	mov	dptr,#xfail
	lcall	sendtext
	ret

; Reads until the line has been quiet for a second.
purge:	lcall	getcto
	jnc	purge
	ret

xhello:	.db	13, 10, "XMODEM: send the image for 2000h", 13, 10, 0
xdone:	.db	13, 10, "received", 13, 10, 0
xfail:	.db	13, 10, "XMODEM cancelled", 13, 10, 0

; ----------------------------------------------------------------------------------
; The service menu: one letter a command, kept in a table of records (key, routine);
; the routine is entered with the menu's loop pushed as its return address.

service:
	mov	dptr,#svchello
	lcall	sendtext
svc1:	mov	sp,#stacktop
	mov	dptr,#svcprompt
	lcall	sendtext
	lcall	getc
	lcall	toupper
	mov	r7,a
	lcall	putc
	lcall	newline
	mov	dptr,#svctable
svc2:	clr	a
	movc	a,@a+dptr
	jz	svc4
	xrl	a,r7
	jz	svc3
	inc	dptr
	inc	dptr
	inc	dptr
	sjmp	svc2
svc3:	mov	a,#(svc1 & 0ffh)
	push	acc
	mov	a,#(svc1 >> 8)
	push	acc
	mov	a,#2
	movc	a,@a+dptr
	push	acc
	mov	a,#1
	movc	a,@a+dptr
	push	acc
	ret
svc4:	mov	dptr,#svcwhat
	lcall	sendtext
	sjmp	svc1

svctable:
	.db	'I'
	.dw	sv_info
	.db	'B'
	.dw	sv_blank
	.db	'E'
	.dw	sv_erase
	.db	'X'
	.dw	sv_xmodem
	.db	'D'
	.dw	sv_dump
	.db	'R'
	.dw	sv_ramtest
	.db	'P'
	.dw	sv_ports
	.db	'K'
	.dw	sv_keep
	.db	'S'
	.dw	sv_start
	.db	'Q'
	.dw	sv_quit
	.db	'C'
	.dw	sv_copy
	.db	'W'
	.dw	sv_write
	.db	'L'
	.dw	sv_log
	.db	'G'
	.dw	sv_go
	.db	'A'
	.dw	sv_autobaud
	.db	'U'
	.dw	sv_unpack
	.db	'N'
	.dw	sv_crc
	.db	'T'
	.dw	sv_echo
	.db	'Z'
	.dw	sv_zero
	.db	'O'
	.dw	sv_out
	.db	'?'
	.dw	sv_help
	.db	0

svchello:
	.db	13, 10, "FLASHBOOT service, ? for help", 0
svcprompt:
	.db	13, 10, "service> ", 0
svcwhat:
	.db	"? unknown, ? for help", 0
svchelp:
	.db	"I info  B blank check  E erase all  X XMODEM  D dump", 13, 10
	.db	"R RAM test  P ports  K mark good  S start  Q frames", 13, 10
	.db	"C copy sector  W write byte  L fault log  G go  A autobaud", 13, 10
	.db	"U unpack  N sector CRC  T echo  Z clear XRAM  O port out", 0

sv_help:
	mov	dptr,#svchelp
	ljmp	sendtext

; The flash's codes, the signature and the CRC kept and computed.
sv_info:
	mov	dptr,#t_flash
	lcall	sendtext
	lcall	flashid
	mov	a,r6
	lcall	puthex
	mov	a,#' '
	lcall	putc
	mov	a,r7
	lcall	puthex
	mov	dptr,#t_sig
	lcall	sendtext
	mov	dptr,#appsig
	clr	a
	movc	a,@a+dptr
	lcall	puthex
	mov	a,#1
	movc	a,@a+dptr
	lcall	puthex
	mov	dptr,#t_kept
	lcall	sendtext
	mov	dptr,#appsig+2
	clr	a
	movc	a,@a+dptr
	lcall	puthex
	mov	a,#1
	movc	a,@a+dptr
	lcall	puthex
	mov	dptr,#t_now
	lcall	sendtext
	lcall	appcrcvalue
	mov	a,crchi
	lcall	puthex
	mov	a,crclo
	ljmp	puthex

t_flash:
	.db	"flash ", 0
t_sig:	.db	13, 10, "signature ", 0
t_kept:	.db	13, 10, "CRC kept ", 0
t_now:	.db	", computed ", 0

; Every byte of the application area that is not FFh, counted; the first one shown.
sv_blank:
	mov	dptr,#appbase
	mov	cnthi,#0
	mov	cntlo,#0
bl1:	clr	a
	movc	a,@a+dptr
	cpl	a
	jz	bl3
	mov	a,cntlo
	orl	a,cnthi
	jnz	bl2
	push	dpl
	push	dph
	mov	dptr,#t_first
	lcall	sendtext
	pop	dph
	pop	dpl
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
bl2:	inc	cntlo
	mov	a,cntlo
	jnz	bl3
	inc	cnthi
bl3:	inc	dptr
	mov	a,dph
	cjne	a,#80h,bl1
	mov	dptr,#t_used
	lcall	sendtext
	mov	a,cnthi
	lcall	puthex
	mov	a,cntlo
	ljmp	puthex

t_first:
	.db	"first used byte at ", 0
t_used:	.db	13, 10, "bytes used: ", 0

; All six sectors erased after a question.
sv_erase:
	mov	dptr,#t_sure
	lcall	sendtext
	lcall	getc
	lcall	toupper
	cjne	a,#'Y',er9
	mov	r5,#20h
er1:	mov	dph,r5
	mov	dpl,#0
	mov	a,#'.'
	lcall	putc
	lcall	flasherase
	jc	er8
	mov	a,r5
	add	a,#10h
	mov	r5,a
	cjne	a,#80h,er1
	mov	dptr,#t_erased
	ljmp	sendtext
er8:	mov	dptr,#m_flash
	ljmp	sendtext
er9:	ret

t_sure:	.db	"erase the application (Y/N)? ", 0
t_erased:
	.db	" erased", 0

sv_xmodem:
	ljmp	xmodem

; 256 bytes of code memory from the address typed (four hex digits).
sv_dump:
	lcall	gethex4
	jc	du9
	mov	r5,#16
du1:	lcall	newline
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	mov	r7,#16
du2:	mov	a,#' '
	lcall	putc
	clr	a
	movc	a,@a+dptr
	lcall	puthex
	inc	dptr
	djnz	r7,du2
	djnz	r5,du1
du9:	ret

; The 256 bytes of XRAM at 0100h written with their addresses and with the inverse,
; and read back.
sv_ramtest:
	mov	dptr,#xbuf
rt1:	mov	a,dpl
	movx	@dptr,a
	inc	dptr
	mov	a,dpl
	jnz	rt1
	mov	dptr,#xbuf
rt2:	movx	a,@dptr
	cjne	a,dpl,rt8
	cpl	a
	movx	@dptr,a
	movx	a,@dptr
	cpl	a
	cjne	a,dpl,rt8
	inc	dptr
	mov	a,dpl
	jnz	rt2
	mov	dptr,#t_ramok
	ljmp	sendtext
rt8:	push	dpl
	mov	dptr,#t_ramfault
	lcall	sendtext
	pop	acc
	ljmp	puthex

t_ramok:
	.db	"XRAM good", 0
t_ramfault:
	.db	"XRAM fault at 01", 0

; The four ports read.
sv_ports:
	mov	r7,#0
po1:	mov	a,#'P'
	lcall	putc
	mov	a,r7
	add	a,#'0'
	lcall	putc
	mov	a,#'='
	lcall	putc
	mov	a,r7
	rl	a
	mov	dptr,#portreads
	jmp	@a+dptr
portreads:
	sjmp	po_0
	sjmp	po_1
	sjmp	po_2
	sjmp	po_3
po_0:	mov	a,p0
	sjmp	po2
po_1:	mov	a,p1
	sjmp	po2
po_2:	mov	a,p2
	sjmp	po2
po_3:	mov	a,p3
po2:	lcall	puthex
	mov	a,#' '
	lcall	putc
	inc	r7
	cjne	r7,#4,po1
	ret

sv_keep:
	mov	len,#0
	ljmp	c_keep

; The application started after its check.
sv_start:
	lcall	appcrc
	jnz	ss9
	ljmp	c_jump
ss9:	mov	dptr,#t_bad
	ljmp	sendtext

t_bad:	.db	"the application's CRC is wrong", 0

; Back to the frames.
sv_quit:
	ljmp	frames

; ----------------------------------------------------------------------------------
; Text output for the service menu.

newline:
	mov	a,#13
	lcall	putc
	mov	a,#10
	ljmp	putc

; A as two hex digits.
puthex:	push	acc
	swap	a
	lcall	ph1
	pop	acc
ph1:	anl	a,#0fh
	add	a,#90h
	da	a
	addc	a,#40h
	da	a
	ljmp	putc

; A in upper case.
toupper:
	cjne	a,#'a',tu1
tu1:	jc	tu9
	cjne	a,#'z'+1,tu2
tu2:	jnc	tu9
	anl	a,#0dfh
tu9:	ret

; Four hex digits typed into DPTR; carry set on another character.
gethex4:
	mov	r7,#4
	mov	dptr,#0
gh1:	lcall	getc
	mov	b,a
	lcall	putc
	mov	a,b
	lcall	hexdigit
	jc	gh9
	mov	r6,#4
gh2:	xch	a,dpl
	rlc	a
	xch	a,dpl
	xch	a,dph
	rlc	a
	xch	a,dph
	djnz	r6,gh2
	orl	dpl,a
	djnz	r7,gh1
	clr	c
gh9:	ret

; ----------------------------------------------------------------------------------
; More of the service menu.

; C s t: flash sector s copied to sector t (both 0-5), 256 bytes at a time through XRAM.
sv_copy:
	lcall	getsector
	jc	cp9
	mov	r4,a			; the source's high byte
	lcall	getsector
	jc	cp9
	mov	r5,a			; the target's high byte
	mov	dph,r5
	mov	dpl,#0
	lcall	flasherase
	jc	cp8
	mov	r3,#16			; sixteen pages of 256 bytes
cp1:	mov	dph,r4			; a page into XRAM
	mov	r0,#0
cp2:	mov	dpl,r0
	mov	dph,r4
	clr	a
	movc	a,@a+dptr
	mov	dph,#(xbuf >> 8)
	movx	@dptr,a
	inc	r0
	cjne	r0,#0,cp2
cp3:	mov	dph,#(xbuf >> 8)	; and from XRAM into the target
	mov	dpl,r0
	movx	a,@dptr
	mov	dph,r5
	lcall	flashbyte
	jc	cp8
	inc	r0
	cjne	r0,#0,cp3
	inc	r4
	inc	r5
	mov	a,#'.'
	lcall	putc
	djnz	r3,cp1
	mov	dptr,#t_copied
	ljmp	sendtext
cp8:	mov	dph,r5
	mov	a,#E_FLASH
	lcall	logevent
	mov	dptr,#m_flash
	ljmp	sendtext
cp9:	mov	dptr,#t_sector
	ljmp	sendtext

t_copied:
	.db	" copied", 0
t_sector:
	.db	" sectors are 0 to 5", 0

; A sector number typed (0-5): carry clear and A the sector's high address byte.
getsector:
	lcall	getc
	lcall	putc
	clr	c
	subb	a,#'0'
	jc	gs9
	cjne	a,#6,gs1
gs1:	jnc	gs9
	swap	a
	add	a,#(appbase >> 8)
	clr	c
	ret
gs9:	setb	c
	ret

; W aaaa vv: one byte of the flash programmed.
sv_write:
	lcall	gethex4
	jc	wr9
	mov	a,#' '
	lcall	putc
	lcall	gethex2
	jc	wr9
	mov	r6,a
	mov	addrhi,dph
	mov	addrlo,dpl
	mov	cnthi,#0
	mov	cntlo,#1
	lcall	inapp
	jc	wr8
	mov	a,r6
	lcall	flashbyte
	jc	wr7
	mov	dptr,#t_done
	ljmp	sendtext
wr7:	mov	a,#E_FLASH
	lcall	logevent
	mov	dptr,#m_flash
	ljmp	sendtext
wr8:	mov	dptr,#m_range
	ljmp	sendtext
wr9:	mov	dptr,#m_digit
	ljmp	sendtext

t_done:	.db	" done", 0

; Two hex digits typed into A; carry set on another character.
gethex2:
	lcall	getc
	lcall	putc
	lcall	hexdigit
	jc	g2x
	swap	a
	mov	b,a
	lcall	getc
	lcall	putc
	lcall	hexdigit
	jc	g2x
	orl	a,b
	clr	c
g2x:	ret

; The fault log: up to 32 entries of three bytes (code, address high, low) in XRAM
; 0100h-015Fh behind a count at 0180h. LOGEVENT enters the code in A with DPH:DPL.
	.equ	logcount, 0180h

logevent:
	push	dph
	push	dpl
	mov	r2,a
	mov	dptr,#logcount
	movx	a,@dptr
	cjne	a,#32,le1
le1:	jnc	le9			; full: the oldest are kept
	mov	r3,a
	inc	a
	movx	@dptr,a
	mov	a,r3			; the entry's offset: 3 * count
	add	a,r3
	add	a,r3
	mov	dpl,a
	mov	dph,#(xbuf >> 8)
	mov	a,r2
	movx	@dptr,a
	inc	dptr
	pop	acc			; the address, low byte on top of the stack
	mov	r3,a
	pop	acc
	movx	@dptr,a
	inc	dptr
	mov	a,r3
	movx	@dptr,a
	ret
le9:	pop	dpl
	pop	dph
	ret

; L: the log listed, then emptied.
sv_log:	mov	dptr,#logcount
	movx	a,@dptr
	jz	lg8
	mov	r7,a
	mov	r0,#0
lg1:	lcall	newline
	mov	dph,#(xbuf >> 8)
	mov	dpl,r0
	movx	a,@dptr
	lcall	puthex
	mov	a,#' '
	lcall	putc
	inc	dptr
	movx	a,@dptr
	lcall	puthex
	inc	dptr
	movx	a,@dptr
	lcall	puthex
	inc	r0
	inc	r0
	inc	r0
	djnz	r7,lg1
	mov	dptr,#logcount
	clr	a
	movx	@dptr,a
	ret
lg8:	mov	dptr,#t_nolog
	ljmp	sendtext

t_nolog:
	.db	"no faults", 0

; G aaaa: a call of the address typed; it may return to the menu.
sv_go:	lcall	gethex4
	jc	sg9
	lcall	newline
	push	dpl
	push	dph
	ret
sg9:	mov	dptr,#m_digit
	ljmp	sendtext

; A: the baud rate measured on the next character, which must be a carriage return
; (0Dh: its start bit and the low bit after it make the first low pulse two bits long).
sv_autobaud:
	mov	dptr,#t_pressenter
	lcall	sendtext
	lcall	txdone
	clr	es
	clr	tr0
	mov	a,tmod			; timer 0 as a plain 16-bit counter for the measure
	anl	a,#0f0h
	orl	a,#01h
	mov	tmod,a
	mov	th0,#0
	mov	tl0,#0
	clr	et0
ab1:	jb	p3.0,ab1		; the start bit begins
	setb	tr0
ab2:	jnb	p3.0,ab2		; two bits low
	clr	tr0
	mov	a,th0			; machine cycles for two bits, /32: reload 256 - n
	mov	r6,a
	mov	a,tl0
	mov	r7,#5
ab3:	xch	a,r6
	clr	c
	rrc	a
	xch	a,r6
	rrc	a
	djnz	r7,ab3
	jz	ab9
	cpl	a
	inc	a
	push	acc
	lcall	initserial		; the ring and the serial mode as always
	pop	acc
	clr	tr1
	mov	th1,a
	mov	tl1,a
	anl	pcon,#7fh
	setb	tr1
	lcall	inittimer
	mov	dptr,#t_baudset
	ljmp	sendtext
ab9:	lcall	inittimer
	setb	es
	ret

t_pressenter:
	.db	"press Enter", 13, 10, 0
t_baudset:
	.db	"baud rate set", 0

; ----------------------------------------------------------------------------------
; Start-up checks and the idle hook.

; The ROM's bytes 0000h-1FFDh summed must give the word kept at 1FFEh; carry set when not.
romcheck:
	mov	dptr,#0
	mov	r6,#0
	mov	r7,#0
rc1:	clr	a
	movc	a,@a+dptr
	add	a,r7
	mov	r7,a
	clr	a
	addc	a,r6
	mov	r6,a
	inc	dptr
	mov	a,dph
	cjne	a,#1fh,rc1
	mov	a,dpl
	cjne	a,#0feh,rc1
	clr	a
	movc	a,@a+dptr
	xrl	a,r6
	jnz	rc9
	mov	a,#1
	movc	a,@a+dptr
	xrl	a,r7
	jnz	rc9
	clr	c
	ret
rc9:	setb	c
	ret

; What GETC calls while it waits: the routine whose address the loader keeps in
; idlehook (set at start to BLINK, the loader's sign of life on P1.7).
	.equ	idlehook, 2dh		; high byte; the low byte at 2Eh
	.equ	blinkcnt, 2ch

callhook:
	mov	a,#(ch9 & 0ffh)
	push	acc
	mov	a,#(ch9 >> 8)
	push	acc
	push	idlehook+1
	push	idlehook
	ret
ch9:	ret

; P1.7 toggled every 4096th call.
blink:	djnz	blinkcnt,bk9
	inc	r1
	mov	a,r1
	anl	a,#0fh
	jnz	bk9
	cpl	p1.7
bk9:	ret

; Sets the idle hook to the routine at DPTR.
sethook:
	clr	ea
	mov	idlehook,dph
	mov	idlehook+1,dpl
	setb	ea
	ret

; U: a run-length packed image typed as hex pairs "nn vv" (nn times vv), programmed from
; 2000h on; a count of 00 ends it.
sv_unpack:
	mov	dptr,#t_unpack
	lcall	sendtext
	mov	dptr,#appbase
up1:	lcall	gethex2
	jc	up9
	jz	up8
	mov	r7,a
	mov	a,#' '
	lcall	putc
	lcall	gethex2
	jc	up9
	mov	r6,a
	lcall	newline
up2:	mov	a,dph
	cjne	a,#80h,up3
	sjmp	up7			; the image does not fit
up3:	mov	a,r6
	lcall	flashbyte
	jc	up6
	inc	dptr
	djnz	r7,up2
	sjmp	up1
up6:	mov	dptr,#m_flash
	ljmp	sendtext
up7:	mov	dptr,#m_range
	ljmp	sendtext
up8:	mov	dptr,#t_done
	ljmp	sendtext
up9:	mov	dptr,#m_digit
	ljmp	sendtext

t_unpack:
	.db	"pairs of count and value, 00 ends", 13, 10, 0

; N s: the CRC-16 of flash sector s in decimal.
sv_crc:	lcall	getsector
	jc	nc9
	mov	dph,a
	mov	dpl,#0
	mov	crchi,#0ffh
	mov	crclo,#0ffh
	mov	r7,#16
nc1:	clr	a
	movc	a,@a+dptr
	lcall	crcupdate
	inc	dptr
	mov	a,dpl
	jnz	nc1
	djnz	r7,nc1
	mov	a,#' '
	lcall	putc
	mov	r6,crchi
	mov	r7,crclo
	ljmp	putdec
nc9:	mov	dptr,#t_sector
	ljmp	sendtext

; R6:R7 in decimal: five digits by subtracting powers of ten, leading zeros left out.
putdec:	mov	dptr,#powers
	mov	r5,#0			; a digit other than 0 shown already
pd1:	clr	a
	movc	a,@a+dptr
	mov	r2,a
	mov	a,#1
	movc	a,@a+dptr
	mov	r3,a
	mov	r4,#'0'
pd2:	clr	c			; R6:R7 - power while it stays positive
	mov	a,r7
	subb	a,r3
	mov	b,a
	mov	a,r6
	subb	a,r2
	jc	pd3
	mov	r6,a
	mov	r7,b
	inc	r4
	sjmp	pd2
pd3:	mov	a,r4
	cjne	a,#'0',pd4
	mov	a,r5
	jnz	pd4
	mov	a,r3			; the last power, 1, always shows its digit
	cjne	a,#1,pd5
pd4:	mov	r5,#1
	mov	a,r4
	lcall	putc
pd5:	inc	dptr
	inc	dptr
	mov	a,r3
	cjne	a,#1,pd1
	ret

powers:	.dw	10000, 1000, 100, 10, 1

; ----------------------------------------------------------------------------------
; From version 2: programming for the page-write flash of the first boards (128-byte
; pages, no erase), kept for the record and no longer called.

pagewrite:
	mov	a,#0a0h
	lcall	flashcmd
	mov	r7,#128
	mov	r0,#0
pw1:	push	dph
	push	dpl
	mov	dph,#(xbuf >> 8)
	mov	dpl,r0
	movx	a,@dptr
	pop	dpl
	pop	dph
	movx	@dptr,a
	inc	dptr
	inc	r0
	djnz	r7,pw1
	mov	a,dpl			; the last byte written polls the page's end
	jnz	pw2
	dec	dph
pw2:	dec	dpl
	mov	r6,a
	ljmp	flashwait

; T: every character typed sent back with its code, until Esc.
sv_echo:
	mov	dptr,#t_echo
	lcall	sendtext
ec1:	lcall	getc
	cjne	a,#1bh,ec2
	ret
ec2:	mov	r7,a
	lcall	newline
	mov	a,r7
	cjne	a,#' ',ec3
ec3:	jc	ec4
	lcall	putc
	mov	a,#' '
	lcall	putc
ec4:	mov	a,r7
	lcall	puthex
	sjmp	ec1

t_echo:	.db	"type, Esc ends", 0

; Z: the XRAM at 0100h-01FFh cleared, the fault log with it.
sv_zero:
	mov	dptr,#xbuf
	clr	a
zr1:	movx	@dptr,a
	inc	dptr
	mov	a,dpl
	jnz	zr1
	mov	dptr,#t_done
	ljmp	sendtext

; O p vv: port p (1 or 3) written with vv.
sv_out:	lcall	getc
	lcall	putc
	mov	r7,a
	mov	a,#' '
	lcall	putc
	lcall	gethex2
	jc	ou9
	cjne	r7,#'1',ou1
	mov	p1,a
	ret
ou1:	cjne	r7,#'3',ou9
	orl	a,#03h			; the serial pins stay high
	mov	p3,a
	ret
ou9:	mov	dptr,#t_ports
	ljmp	sendtext

t_ports:
	.db	" port 1 or 3, two hex digits", 0
	.end
