; TOKVM: a byte-code interpreter for an 8051 control board. A program is a string of
; tokens in code memory; tokens 00h-3Fh are dispatched through a table of handler
; addresses (read with two MOVC, entered with POP DPH / MOV DPL,A / JMP @A+DPTR), the
; system tokens 80h-9Fh through a second table whose entry is pushed and returned to.
; The native routines take their arguments inline after the call: PRINTZ a text ended
; by 00h, PRINTH a text whose last character has bit 7 set, LDCONST two bytes, SETVAR
; three, and FATAL a text; FATAL never returns.
;
; Data stack: 16-bit cells in internal RAM, R1 the pointer, high byte at @R1, growing
; down from 7Fh. Return stack of the byte code: 38h-4Fh, RSP its pointer. IP: iphi:iplo.

	.equ	iphi, 30h
	.equ	iplo, 31h
	.equ	rsp, 32h
	.equ	tickhi, 33h
	.equ	ticklo, 34h
	.equ	seedhi, 35h
	.equ	seedlo, 36h
	.equ	base, 37h		; 10 or 16 for the number output
	.equ	rstack, 38h		; up to 4Fh
	.equ	vars, 50h		; eight variables, two bytes each, to 5Fh
	.equ	dstack, 80h		; the data stack grows down from here
	.equ	loopcnt, 2fh
	.equ	state, 2eh		; 0 stops the byte code
	.equ	mailbox, 2dh		; the last byte received, 0 when taken

; Token numbers.
	.equ	TK_LIT, 00h
	.equ	TK_LIT8, 01h
	.equ	TK_ADD, 02h
	.equ	TK_SUB, 03h
	.equ	TK_AND, 04h
	.equ	TK_OR, 05h
	.equ	TK_XOR, 06h
	.equ	TK_NOT, 07h
	.equ	TK_NEG, 08h
	.equ	TK_MUL, 09h
	.equ	TK_DIV, 0ah
	.equ	TK_MOD, 0bh
	.equ	TK_SHL, 0ch
	.equ	TK_SHR, 0dh
	.equ	TK_DUP, 0eh
	.equ	TK_DROP, 0fh
	.equ	TK_SWAP, 10h
	.equ	TK_OVER, 11h
	.equ	TK_ROT, 12h
	.equ	TK_EQ, 13h
	.equ	TK_LT, 14h
	.equ	TK_GT, 15h
	.equ	TK_ZEQ, 16h
	.equ	TK_FETCH, 17h
	.equ	TK_STORE, 18h
	.equ	TK_CFETCH, 19h
	.equ	TK_CSTORE, 1ah
	.equ	TK_VGET, 1bh
	.equ	TK_VSET, 1ch
	.equ	TK_JMP, 1dh
	.equ	TK_JZ, 1eh
	.equ	TK_JNZ, 1fh
	.equ	TK_CALL, 20h
	.equ	TK_RET, 21h
	.equ	TK_EMIT, 22h
	.equ	TK_KEY, 23h
	.equ	TK_DOT, 24h
	.equ	TK_CR, 25h
	.equ	TK_TYPE, 26h
	.equ	TK_HALT, 27h
	.equ	TK_INC, 28h
	.equ	TK_DEC, 29h
	.equ	TK_LOOP, 2ah
	.equ	TK_ABS, 2bh
	.equ	TK_MIN, 2ch
	.equ	TK_MAX, 2dh
	.equ	TK_SPACE, 2eh
	.equ	TK_HEX, 2fh
	.equ	TK_DEPTH, 30h
	.equ	SY_WAIT, 80h
	.equ	SY_PORTOUT, 81h
	.equ	SY_PORTIN, 82h
	.equ	SY_RND, 83h
	.equ	SY_TICKS, 84h
	.equ	SY_BITSET, 85h
	.equ	SY_BITCLR, 86h
	.equ	SY_BEEP, 87h
	.equ	SY_DECIMAL, 88h
	.equ	SY_HEXBASE, 89h
	.equ	SY_DUMP, 8ah
	.equ	SY_RESET, 8bh
	.equ	SY_EEREAD, 8ch
	.equ	SY_EEWRITE, 8dh
	.equ	SY_SQRT, 8eh
	.equ	SY_GCD, 8fh
	.equ	SY_INTER, 90h
	.equ	SY_WORDS, 91h
	.equ	SY_TRACE, 92h
	.equ	SY_INPUT, 93h
	.equ	SY_FILL, 94h
	.equ	SY_MOVE, 95h
	.equ	SY_SAVE, 96h
	.equ	SY_CRC, 97h
	.equ	SY_XDUMP, 98h
	.flag	fromram, 20h.0		; the byte code runs from external RAM

	.org	0
	ljmp	reset
	.org	0bh
	ljmp	timer0
	.org	23h
	ljmp	serial

	.org	30h
reset:	mov	sp,#0bfh		; the 8052's upper RAM holds the stack
	mov	psw,#0
	lcall	init
	lcall	printz
	.db	13, 10, "TOKVM 1.3", 13, 10, 0
	lcall	printh
	.db	"ready", ' '+80h
	mov	r1,#dstack
	mov	rsp,#rstack
	mov	base,#10
	lcall	setvar
	.db	0, 0, 200		; variable 0: the prime limit
	lcall	setvar
	.db	1, 0, 24		; variable 1: how many Fibonacci numbers
	lcall	ldconst
	.dw	4a3bh			; the random seed
	lcall	popword
	mov	seedhi,r2
	mov	seedlo,r3
	clr	tracing
	clr	fromram
	lcall	autorun
	mov	dptr,#menu
	lcall	run
	lcall	fatal
	.db	"menu ended", 0

; Runs the byte code at DPTR until HALT.
run:	mov	iphi,dph
	mov	iplo,dpl
	mov	state,#1
next:	mov	a,state
	jnz	next1
	ret
next1:	lcall	fetchbyte
	jnb	tracing,next4
	mov	r7,a
	lcall	showtoken
	mov	a,r7
next4:	jb	acc.7,system
	cjne	a,#TK_DEPTH+1,next2
next2:	jc	next3
	lcall	fatal
	.db	"bad token", 0
next3:	rl	a
	mov	r5,a
	mov	dptr,#tokens
	movc	a,@a+dptr
	push	acc
	mov	a,r5
	inc	a
	movc	a,@a+dptr
	pop	dph
	mov	dpl,a
	clr	a
	jmp	@a+dptr

; A system token: its routine is entered with NEXT as the return address.
system:	anl	a,#7fh
	cjne	a,#SY_XDUMP-80h+1,sys1
sys1:	jc	sys2
	lcall	fatal
	.db	"bad system token", 0
sys2:	rl	a
	mov	r5,a
	mov	a,#(next & 0ffh)
	push	acc
	mov	a,#(next >> 8)
	push	acc
	mov	dptr,#systab
	mov	a,r5
	inc	a
	movc	a,@a+dptr
	push	acc
	mov	a,r5
	movc	a,@a+dptr
	push	acc
	ret

; The handlers of tokens 00h-30h.
tokens:	.dw	t_lit, t_lit8, t_add, t_sub, t_and, t_or, t_xor, t_not
	.dw	t_neg, t_mul, t_div, t_mod, t_shl, t_shr, t_dup, t_drop
	.dw	t_swap, t_over, t_rot, t_eq, t_lt, t_gt, t_zeq, t_fetch
	.dw	t_store, t_cfetch, t_cstore, t_vget, t_vset, t_jmp, t_jz, t_jnz
	.dw	t_call, t_ret, t_emit, t_key, t_dot, t_cr, t_type, t_halt
	.dw	t_inc, t_dec, t_loop, t_abs, t_min, t_max, t_space, t_hex
	.dw	t_depth

; The routines of the system tokens 80h-8Bh.
systab:	.dw	s_wait, s_portout, s_portin, s_rnd, s_ticks, s_bitset, s_bitclr, s_beep
	.dw	s_decimal, s_hexbase, s_dump, s_reset, s_eeread, s_eewrite, s_sqrt, s_gcd
	.dw	interactive, words, s_trace, s_input, s_fill, s_move, s_save
	.dw	s_crc, s_xdump

; ----------------------------------------------------------------------------------
; The token handlers. Each one ends by going back to NEXT.

t_lit:	lcall	fetchword
	lcall	pushword
	ljmp	next

t_lit8:	lcall	fetchbyte
	mov	r3,a
	mov	r2,#0
	lcall	pushword
	ljmp	next

t_add:	lcall	popboth
	mov	a,r3
	add	a,r5
	mov	r3,a
	mov	a,r2
	addc	a,r4
	mov	r2,a
	lcall	pushword
	ljmp	next

t_sub:	lcall	popboth
	lcall	sub16
	lcall	pushword
	ljmp	next

t_and:	lcall	popboth
	mov	a,r3
	anl	a,r5
	mov	r3,a
	mov	a,r2
	anl	a,r4
	mov	r2,a
	lcall	pushword
	ljmp	next

t_or:	lcall	popboth
	mov	a,r3
	orl	a,r5
	mov	r3,a
	mov	a,r2
	orl	a,r4
	mov	r2,a
	lcall	pushword
	ljmp	next

t_xor:	lcall	popboth
	mov	a,r3
	xrl	a,r5
	mov	r3,a
	mov	a,r2
	xrl	a,r4
	mov	r2,a
	lcall	pushword
	ljmp	next

t_not:	lcall	popword
	mov	a,r3
	cpl	a
	mov	r3,a
	mov	a,r2
	cpl	a
	mov	r2,a
	lcall	pushword
	ljmp	next

t_neg:	lcall	popword
	lcall	neg16
	lcall	pushword
	ljmp	next

t_mul:	lcall	popboth
	lcall	mul16
	lcall	pushword
	ljmp	next

t_div:	lcall	popboth
	lcall	divmod16
	lcall	pushword
	ljmp	next

t_mod:	lcall	popboth
	lcall	divmod16
	mov	a,r6
	mov	r2,a
	mov	a,r7
	mov	r3,a
	lcall	pushword
	ljmp	next

t_shl:	lcall	popword
	clr	c
	mov	a,r3
	rlc	a
	mov	r3,a
	mov	a,r2
	rlc	a
	mov	r2,a
	lcall	pushword
	ljmp	next

t_shr:	lcall	popword
	clr	c
	mov	a,r2
	rrc	a
	mov	r2,a
	mov	a,r3
	rrc	a
	mov	r3,a
	lcall	pushword
	ljmp	next

t_dup:	lcall	popword
	lcall	pushword
	lcall	pushword
	ljmp	next

t_drop:	lcall	popword
	ljmp	next

t_swap:	lcall	popboth
	lcall	pushb
	lcall	pushword
	ljmp	next

t_over:	lcall	popboth
	lcall	pushword
	lcall	pushb
	lcall	pushword
	ljmp	next

; a b c -> b c a
t_rot:	lcall	popword
	mov	a,r2
	mov	r6,a
	mov	a,r3
	mov	r7,a
	lcall	popboth
	lcall	pushb
	mov	a,r2			; a kept in R4:R5, c pushed, then a
	mov	r4,a
	mov	a,r3
	mov	r5,a
	mov	a,r6
	mov	r2,a
	mov	a,r7
	mov	r3,a
	lcall	pushword
	mov	a,r4
	mov	r2,a
	mov	a,r5
	mov	r3,a
	lcall	pushword
	ljmp	next

t_eq:	lcall	popboth
	mov	a,r3
	xrl	a,r5
	jnz	false
	mov	a,r2
	xrl	a,r4
	jnz	false
true:	mov	r2,#0ffh
	mov	r3,#0ffh
	lcall	pushword
	ljmp	next
false:	mov	r2,#0
	mov	r3,#0
	lcall	pushword
	ljmp	next

; a b -> a < b, signed
t_lt:	lcall	popboth
	lcall	cmps16
	jc	true
	sjmp	false

t_gt:	lcall	popboth
	lcall	swapab
	lcall	cmps16
	jc	true
	sjmp	false

t_zeq:	lcall	popword
	mov	a,r2
	orl	a,r3
	jz	true
	sjmp	false

; addr -> the word at addr in external RAM (high byte first)
t_fetch:
	lcall	popword
	mov	dph,r2
	mov	dpl,r3
	movx	a,@dptr
	mov	r2,a
	inc	dptr
	movx	a,@dptr
	mov	r3,a
	lcall	pushword
	ljmp	next

; value addr ->
t_store:
	lcall	popboth
	mov	dph,r4
	mov	dpl,r5
	mov	a,r2
	movx	@dptr,a
	inc	dptr
	mov	a,r3
	movx	@dptr,a
	ljmp	next

t_cfetch:
	lcall	popword
	mov	dph,r2
	mov	dpl,r3
	movx	a,@dptr
	mov	r3,a
	mov	r2,#0
	lcall	pushword
	ljmp	next

t_cstore:
	lcall	popboth
	mov	dph,r4
	mov	dpl,r5
	mov	a,r3
	movx	@dptr,a
	ljmp	next

; The variable whose number follows the token.
t_vget:	lcall	varaddr
	mov	a,@r0
	mov	r2,a
	inc	r0
	mov	a,@r0
	mov	r3,a
	lcall	pushword
	ljmp	next

t_vset:	lcall	varaddr
	lcall	popword
	mov	a,r2
	mov	@r0,a
	inc	r0
	mov	a,r3
	mov	@r0,a
	ljmp	next

; R0 at the variable named by the next byte of the code (0-7).
varaddr:
	lcall	fetchbyte
	anl	a,#07h
	rl	a
	add	a,#vars
	mov	r0,a
	ret

t_jmp:	lcall	fetchword
	mov	iphi,r2
	mov	iplo,r3
	ljmp	next

t_jz:	lcall	fetchword
	mov	a,r2
	mov	r4,a
	mov	a,r3
	mov	r5,a
	lcall	popword
	mov	a,r2
	orl	a,r3
	jnz	jz1
	mov	iphi,r4
	mov	iplo,r5
jz1:	ljmp	next

t_jnz:	lcall	fetchword
	mov	a,r2
	mov	r4,a
	mov	a,r3
	mov	r5,a
	lcall	popword
	mov	a,r2
	orl	a,r3
	jz	jnz1
	mov	iphi,r4
	mov	iplo,r5
jnz1:	ljmp	next

t_call:	lcall	fetchword
	mov	r0,rsp
	cjne	r0,#rstack+24,call1
	lcall	fatal
	.db	"return stack full", 0
call1:	mov	@r0,iphi
	inc	r0
	mov	@r0,iplo
	inc	r0
	mov	rsp,r0
	mov	iphi,r2
	mov	iplo,r3
	ljmp	next

t_ret:	mov	r0,rsp
	cjne	r0,#rstack,ret1
	mov	state,#0		; a RET at the top ends the program
	ljmp	next
ret1:	dec	r0
	mov	iplo,@r0
	dec	r0
	mov	iphi,@r0
	mov	rsp,r0
	ljmp	next

t_emit:	lcall	popword
	mov	a,r3
	lcall	putc
	ljmp	next

t_key:	lcall	getc
	mov	r3,a
	mov	r2,#0
	lcall	pushword
	ljmp	next

t_dot:	lcall	popword
	lcall	putnum
	ljmp	next

t_cr:	lcall	crlf
	ljmp	next

; The text after the token, to its zero.
t_type:	lcall	fetchbyte
	jz	type1
	lcall	putc
	sjmp	t_type
type1:	ljmp	next

t_halt:	mov	state,#0
	ljmp	next

t_inc:	lcall	popword
	inc	r3
	cjne	r3,#0,inc1
	inc	r2
inc1:	lcall	pushword
	ljmp	next

t_dec:	lcall	popword
	mov	a,r3
	dec	r3
	jnz	dec1
	dec	r2
dec1:	lcall	pushword
	ljmp	next

; n -> n-1 and a jump back while it is not zero; at zero it is dropped.
t_loop:	lcall	fetchword
	mov	a,r2
	mov	r4,a
	mov	a,r3
	mov	r5,a
	lcall	popword
	mov	a,r3
	dec	r3
	jnz	loop1
	dec	r2
loop1:	mov	a,r2
	orl	a,r3
	jz	loop2
	lcall	pushword
	mov	iphi,r4
	mov	iplo,r5
loop2:	ljmp	next

t_abs:	lcall	popword
	mov	a,r2
	jnb	acc.7,abs1
	lcall	neg16
abs1:	lcall	pushword
	ljmp	next

t_min:	lcall	popboth
	lcall	cmps16
	jc	min1
	lcall	swapab
min1:	lcall	pushword
	ljmp	next

t_max:	lcall	popboth
	lcall	cmps16
	jnc	max1
	lcall	swapab
max1:	lcall	pushword
	ljmp	next

t_space:
	mov	a,#' '
	lcall	putc
	ljmp	next

t_hex:	lcall	popword
	mov	a,r2
	lcall	puthex
	mov	a,r3
	lcall	puthex
	ljmp	next

t_depth:
	mov	a,#dstack
	clr	c
	subb	a,r1
	rr	a
	mov	r3,a
	mov	r2,#0
	lcall	pushword
	ljmp	next

; ----------------------------------------------------------------------------------
; The system routines: entered with NEXT pushed, they end with RET.

; ms -> (a wait of that many milliseconds at 11.0592 MHz)
s_wait:	lcall	popword
wait1:	mov	a,r2
	orl	a,r3
	jz	wait3
	mov	r6,#2
wait2:	mov	r7,#229
spin1:	djnz	r7,spin1
	djnz	r6,wait2
	mov	a,r3
	dec	r3
	jnz	wait1
	dec	r2
	sjmp	wait1
wait3:	ret

; value port ->
s_portout:
	lcall	popboth
	mov	a,r5
	jz	pout0
	dec	a
	jz	pout1
	dec	a
	jz	pout2
	dec	a
	jz	pout3
	lcall	fatal
	.db	"no such port", 0
pout0:	mov	p0,r3
	ret
pout1:	mov	p1,r3
	ret
pout2:	mov	p2,r3
	ret
pout3:	mov	p3,r3
	ret

; port -> value
s_portin:
	lcall	popword
	mov	r2,#0
	mov	a,r3
	jz	pin0
	dec	a
	jz	pin1
	dec	a
	jz	pin2
	mov	r3,p3
	ljmp	pushword
pin0:	mov	r3,p0
	ljmp	pushword
pin1:	mov	r3,p1
	ljmp	pushword
pin2:	mov	r3,p2
	ljmp	pushword

; -> a pseudo-random number: the 16-bit Galois shift register (taps B400h) moved 8 steps.
s_rnd:	mov	r7,#8
rnd1:	clr	c
	mov	a,seedhi
	rrc	a
	mov	seedhi,a
	mov	a,seedlo
	rrc	a
	mov	seedlo,a
	jnc	rnd2
	xrl	seedhi,#0b4h
rnd2:	djnz	r7,rnd1
	mov	r2,seedhi
	mov	r3,seedlo
	ljmp	pushword

; -> the ticks of timer 0 since reset (one each 10 ms), read with the interrupt held off.
s_ticks:
	clr	et0
	mov	r2,tickhi
	mov	r3,ticklo
	setb	et0
	ljmp	pushword

; bit -> (port 1's bit set or cleared)
s_bitset:
	lcall	bitmask
	orl	p1,a
	ret
s_bitclr:
	lcall	bitmask
	cpl	a
	anl	p1,a
	ret

; The mask of the bit number on the stack (0-7).
bitmask:
	lcall	popword
	mov	a,r3
	anl	a,#07h
	inc	a
	movc	a,@a+pc
	ret
	.db	01h, 02h, 04h, 08h, 10h, 20h, 40h, 80h

; ms -> (a tone of 1 kHz on P1.7 for that long)
s_beep:	lcall	popword
beep1:	mov	a,r2
	orl	a,r3
	jz	beep3
	cpl	p1.7
	mov	r7,#230
spin2:	djnz	r7,spin2
	cpl	p1.7
	mov	r7,#230
spin3:	djnz	r7,spin3
	mov	a,r3
	dec	r3
	jnz	beep1
	dec	r2
	sjmp	beep1
beep3:	setb	p1.7
	ret

s_decimal:
	mov	base,#10
	ret

s_hexbase:
	mov	base,#16
	ret

; Every cell of the data stack, top last.
s_dump:	lcall	printz
	.db	"stack:", 0
	mov	a,r1
	mov	r0,#dstack
sd1:	cjne	a,0,sd2
	ret
sd2:	dec	r0
	dec	r0
	mov	a,#' '
	lcall	putc
	mov	a,@r0
	mov	r2,a
	inc	r0
	mov	a,@r0
	mov	r3,a
	dec	r0
	lcall	putnum
	mov	a,r1
	sjmp	sd1

s_reset:
	clr	ea
	ljmp	reset

; ----------------------------------------------------------------------------------
; The byte code's memory.

; The next byte of the code at IP, IP moved on.
fetchbyte:
	mov	dph,iphi
	mov	dpl,iplo
	jb	fromram,fetch1
	clr	a
	movc	a,@a+dptr
	sjmp	fetch2
fetch1:	movx	a,@dptr
fetch2:	inc	dptr
	mov	iphi,dph
	mov	iplo,dpl
	ret

; The next two bytes (high first) into R2:R3.
fetchword:
	lcall	fetchbyte
	mov	r2,a
	lcall	fetchbyte
	mov	r3,a
	ret

; R2:R3 onto the data stack.
pushword:
	cjne	r1,#dstack-40,push1
	lcall	fatal
	.db	"stack full", 0
push1:	dec	r1
	mov	a,r3
	mov	@r1,a
	dec	r1
	mov	a,r2
	mov	@r1,a
	ret

; R4:R5 onto the data stack.
pushb:	mov	a,r2
	push	acc
	mov	a,r3
	push	acc
	mov	a,r4
	mov	r2,a
	mov	a,r5
	mov	r3,a
	lcall	pushword
	pop	acc
	mov	r3,a
	pop	acc
	mov	r2,a
	ret

; The top of the data stack into R2:R3.
popword:
	cjne	r1,#dstack,pop1
	lcall	fatal
	.db	"stack empty", 0
pop1:	mov	a,@r1
	mov	r2,a
	inc	r1
	mov	a,@r1
	mov	r3,a
	inc	r1
	ret

; a b -> R2:R3 = a, R4:R5 = b
popboth:
	lcall	popword
	mov	a,r2
	mov	r4,a
	mov	a,r3
	mov	r5,a
	ljmp	popword

; R2:R3 and R4:R5 exchanged.
swapab:	mov	a,r2
	xch	a,r4
	mov	r2,a
	mov	a,r3
	xch	a,r5
	mov	r3,a
	ret

; ----------------------------------------------------------------------------------
; Arithmetic on R2:R3 (a) and R4:R5 (b).

; a - b into R2:R3.
sub16:	clr	c
	mov	a,r3
	subb	a,r5
	mov	r3,a
	mov	a,r2
	subb	a,r4
	mov	r2,a
	ret

; -a into R2:R3.
neg16:	clr	c
	clr	a
	subb	a,r3
	mov	r3,a
	clr	a
	subb	a,r2
	mov	r2,a
	ret

; The low 16 bits of a * b into R2:R3.
mul16:	mov	a,r3
	mov	b,r5
	mul	ab
	mov	r6,a
	mov	r7,b
	mov	a,r2
	mov	b,r5
	mul	ab
	add	a,r7
	mov	r7,a
	mov	a,r3
	mov	b,r4
	mul	ab
	add	a,r7
	mov	r2,a
	mov	a,r6
	mov	r3,a
	ret

; a / b unsigned: the quotient in R2:R3, the remainder in R6:R7. A zero b is fatal.
divmod16:
	mov	a,r4
	orl	a,r5
	jnz	dm1
	lcall	fatal
	.db	"division by zero", 0
dm1:	mov	r6,#0
	mov	r7,#0
	mov	b,#16
dm2:	clr	c
	mov	a,r3
	rlc	a
	mov	r3,a
	mov	a,r2
	rlc	a
	mov	r2,a
	mov	a,r7
	rlc	a
	mov	r7,a
	mov	a,r6
	rlc	a
	mov	r6,a
	clr	c
	mov	a,r7
	subb	a,r5
	mov	r0,a
	mov	a,r6
	subb	a,r4
	jc	dm3
	mov	r6,a
	mov	a,r0
	mov	r7,a
	inc	r3
dm3:	djnz	b,dm2
	ret

; Carry set when a < b, both signed.
cmps16:	mov	a,r2
	xrl	a,r4
	jnb	acc.7,cmp1
	mov	a,r2			; the signs differ: a < b when a is negative
	rlc	a
	ret
cmp1:	clr	c
	mov	a,r3
	subb	a,r5
	mov	a,r2
	subb	a,r4
	ret

; ----------------------------------------------------------------------------------
; Output.

; R2:R3 as a number in BASE: signed decimal, or four hex digits.
putnum:	mov	a,base
	cjne	a,#16,pn1
	mov	a,r2
	lcall	puthex
	mov	a,r3
	ljmp	puthex
pn1:	mov	a,r2
	jnb	acc.7,pn2
	mov	a,#'-'
	lcall	putc
	lcall	neg16
pn2:	mov	r4,#0
	mov	r5,#10
	mov	b,#0			; digits on the stack
	push	b
pn3:	push	b
	lcall	divmod16
	pop	b
	mov	a,r7
	add	a,#'0'
	push	acc
	inc	b
	mov	a,r2
	orl	a,r3
	jnz	pn3
pn4:	pop	acc
	jz	pn5
	lcall	putc
	sjmp	pn4
pn5:	ret

; A as two hex digits.
puthex:	push	acc
	swap	a
	lcall	nibble
	pop	acc
nibble:	anl	a,#0fh
	cjne	a,#10,nib1
nib1:	jc	nib2
	add	a,#'A'-'0'-10
nib2:	add	a,#'0'
	ljmp	putc

crlf:	mov	a,#13
	lcall	putc
	mov	a,#10
putc:	jnb	ti,putc
	clr	ti
	mov	sbuf,a
	ret

; The byte the serial interrupt left in the mailbox, waiting for one.
getc:	mov	a,mailbox
	jz	getc
	mov	mailbox,#0
	ret


; ----------------------------------------------------------------------------------
; Routines with inline arguments.

; Prints the text after the call up to its zero; returns behind the zero.
printz:	pop	dph
	pop	dpl
pz1:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jz	pz2
	lcall	putc
	sjmp	pz1
pz2:	clr	a
	jmp	@a+dptr

; Prints the text after the call; its last character has bit 7 set. Returns behind it.
printh:	pop	dph
	pop	dpl
ph1:	clr	a
	movc	a,@a+dptr
	inc	dptr
	push	acc
	anl	a,#7fh
	lcall	putc
	pop	acc
	jnb	acc.7,ph1
	push	dpl
	push	dph
	ret

; Pushes the two bytes after the call (high first) onto the data stack.
ldconst:
	pop	dph
	pop	dpl
	clr	a
	movc	a,@a+dptr
	mov	r2,a
	mov	a,#1
	movc	a,@a+dptr
	mov	r3,a
	lcall	pushword
	mov	a,#2
	jmp	@a+dptr

; Sets a variable: the three bytes after the call are its number and its value.
setvar:	pop	dph
	pop	dpl
	clr	a
	movc	a,@a+dptr
	anl	a,#07h
	rl	a
	add	a,#vars
	mov	r0,a
	inc	dptr
	clr	a
	movc	a,@a+dptr
	mov	@r0,a
	inc	dptr
	inc	r0
	clr	a
	movc	a,@a+dptr
	mov	@r0,a
	inc	dptr
	push	dpl
	push	dph
	ret

; Prints "fatal: " and the text after the call, switches the interrupts off and stops.
fatal:	clr	ea
	lcall	printz
	.db	13, 10, "fatal: ", 0
	pop	dph
	pop	dpl
fat1:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jz	fat2
	lcall	putc
	sjmp	fat1
fat2:	cpl	p1.6			; the fault lamp blinks for ever
	mov	r6,#0
fat3:	mov	r7,#0
spin4:	djnz	r7,spin4
	djnz	r6,fat3
	sjmp	fat2

; ----------------------------------------------------------------------------------
; Start-up and interrupts.

; The serial line at 9600 baud, timer 0 every 10 ms, the mailbox empty.
init:	mov	tmod,#21h
	mov	th1,#0fdh
	mov	tl1,#0fdh
	mov	scon,#52h
	setb	tr1
	mov	th0,#0dch
	mov	tl0,#00h
	mov	tickhi,#0
	mov	ticklo,#0
	mov	mailbox,#0
	setb	tr0
	setb	et0
	setb	es
	setb	ea
	ret

timer0:	mov	th0,#0dch
	mov	tl0,#00h
	inc	ticklo
	push	acc
	mov	a,ticklo
	jnz	tm1
	inc	tickhi
tm1:	pop	acc
	reti

; A received byte goes to the mailbox; Esc stops the running byte code.
serial:	jnb	ri,ser2
	clr	ri
	push	acc
	mov	a,sbuf
	cjne	a,#1bh,ser1
	mov	state,#0
ser1:	mov	mailbox,a
	pop	acc
ser2:	reti

; ----------------------------------------------------------------------------------
; The serial EEPROM (24C02 on P1.0 SCL, P1.1 SDA), bit by bit.

	.flag	scl, p1.0
	.flag	sda, p1.1

; addr -> the byte at addr in the EEPROM
s_eeread:
	lcall	popword
	lcall	i2cstart
	mov	a,#0a0h
	lcall	i2cwrite
	jc	eefail
	mov	a,r3
	lcall	i2cwrite
	jc	eefail
	lcall	i2cstart
	mov	a,#0a1h
	lcall	i2cwrite
	jc	eefail
	lcall	i2cread
	mov	r3,a
	mov	r2,#0
	lcall	i2cstop
	ljmp	pushword

; value addr -> (the byte written, then the write cycle waited for)
s_eewrite:
	lcall	popboth
	lcall	i2cstart
	mov	a,#0a0h
	lcall	i2cwrite
	jc	eefail
	mov	a,r5
	lcall	i2cwrite
	jc	eefail
	mov	a,r3
	lcall	i2cwrite
	jc	eefail
	lcall	i2cstop
	mov	r6,#10			; about 10 ms for the write cycle
eew1:	mov	r7,#230
eew2:	djnz	r7,eew2
	djnz	r6,eew1
	ret

eefail:	lcall	i2cstop
	lcall	fatal
	.db	"EEPROM does not answer", 0

; A start condition: SDA falls while SCL is high.
i2cstart:
	setb	sda
	setb	scl
	nop
	clr	sda
	nop
	clr	scl
	ret

; A stop condition: SDA rises while SCL is high.
i2cstop:
	clr	sda
	setb	scl
	nop
	setb	sda
	ret

; A out, most significant bit first; carry set when no acknowledge came.
i2cwrite:
	mov	r7,#8
i2cw1:	rlc	a
	mov	sda,c
	setb	scl
	nop
	clr	scl
	djnz	r7,i2cw1
	setb	sda
	setb	scl
	nop
	mov	c,sda
	clr	scl
	ret

; A byte in, without an acknowledge (the last one read).
i2cread:
	setb	sda
	mov	r7,#8
i2cr1:	setb	scl
	nop
	mov	c,sda
	rlc	a
	clr	scl
	djnz	r7,i2cr1
	setb	sda
	setb	scl
	nop
	clr	scl
	ret

; ----------------------------------------------------------------------------------
; More arithmetic as system tokens.

; n -> the integer square root of n (unsigned), bit by bit.
s_sqrt:
	lcall	popword
	mov	r4,#0			; the root in R4:R5
	mov	r5,#0
	mov	r6,#40h			; the bit in R6:R7
	mov	r7,#0
sqr1:	mov	a,r5			; trial = root + bit
	orl	a,r7
	mov	b,a
	mov	a,r4
	orl	a,r6
	mov	r0,a
	clr	c			; n >= trial?
	mov	a,r3
	subb	a,b
	mov	a,r2
	subb	a,r0
	jc	sqr2
	mov	a,r3
	clr	c
	subb	a,b
	mov	r3,a
	mov	a,r2
	subb	a,r0
	mov	r2,a
	clr	c			; root = root / 2 + bit
	mov	a,r4
	rrc	a
	mov	r4,a
	mov	a,r5
	rrc	a
	mov	r5,a
	mov	a,r5
	orl	a,r7
	mov	r5,a
	mov	a,r4
	orl	a,r6
	mov	r4,a
	sjmp	sqr3
sqr2:	clr	c			; root = root / 2
	mov	a,r4
	rrc	a
	mov	r4,a
	mov	a,r5
	rrc	a
	mov	r5,a
sqr3:	clr	c			; bit = bit / 4
	mov	a,r6
	rrc	a
	mov	r6,a
	mov	a,r7
	rrc	a
	mov	r7,a
	clr	c
	mov	a,r6
	rrc	a
	mov	r6,a
	mov	a,r7
	rrc	a
	mov	r7,a
	orl	a,r6
	jnz	sqr1
	mov	a,r4
	mov	r2,a
	mov	a,r5
	mov	r3,a
	ljmp	pushword

; a b -> the greatest common divisor, by Euclid's remainders.
s_gcd:	lcall	popboth
gcd1:	mov	a,r4
	orl	a,r5
	jz	gcd2
	lcall	divmod16
	mov	a,r4
	mov	r2,a
	mov	a,r5
	mov	r3,a
	mov	a,r6
	mov	r4,a
	mov	a,r7
	mov	r5,a
	sjmp	gcd1
gcd2:	ljmp	pushword

; ----------------------------------------------------------------------------------
; The interactive mode: a line of words and numbers compiled into external RAM at
; 0100h and run from there. The words are looked up in the dictionary.

	.equ	linebuf, 0c0h		; the line, in upper internal RAM (8052), 40 bytes
	.equ	here, 2ch		; low byte of where the next token goes (page 01h)

; The byte code that called it goes on afterwards: its IP is kept on the stack.
interactive:
	push	iphi
	push	iplo
	lcall	inter0
	pop	iplo
	pop	iphi
	mov	state,#1
	ret

inter0:	lcall	printz
	.db	13, 10, "words, numbers; an empty line ends", 13, 10, 0
inter1:	lcall	printh
	.db	"ok", '>'+80h
	lcall	readline
	mov	r0,#linebuf
	mov	a,@r0
	jnz	inter2
	ret
inter2:	mov	here,#0
inter3:	lcall	skipblank
	jz	inter6
	lcall	number
	jnc	inter4
	lcall	lookup
	jnc	inter5
	lcall	printz
	.db	" unknown word", 13, 10, 0
	sjmp	inter1
inter4:	mov	a,#TK_LIT		; a number: LIT and its two bytes
	lcall	compile
	mov	a,r2
	lcall	compile
	mov	a,r3
	lcall	compile
	sjmp	inter3
inter5:	lcall	compile
	sjmp	inter3
inter6:	mov	a,#TK_HALT
	lcall	compile
	setb	fromram
	mov	dptr,#0100h
	lcall	run
	clr	fromram
	lcall	crlf
	sjmp	inter1

; A to external RAM at 01xxh, HERE moved on.
compile:
	mov	dph,#01h
	mov	dpl,here
	movx	@dptr,a
	inc	here
	mov	a,here
	jnz	comp1
	lcall	fatal
	.db	"line too long", 0
comp1:	ret

; A line into LINEBUF (upper case, ended by a zero), with backspace.
readline:
	mov	r0,#linebuf
rdl1:	lcall	getc
	cjne	a,#13,rdl2
	mov	@r0,#0
	ljmp	crlf
rdl2:	cjne	a,#8,rdl3
	cjne	r0,#linebuf,rdl4
	sjmp	rdl1
rdl4:	dec	r0
	lcall	printz
	.db	8, ' ', 8, 0
	sjmp	rdl1
rdl3:	cjne	r0,#linebuf+39,rdl5
	sjmp	rdl1
rdl5:	cjne	a,#'a',rdl6
rdl6:	jc	rdl7
	cjne	a,#'z'+1,rdl8
rdl8:	jnc	rdl7
	add	a,#'A'-'a'
rdl7:	mov	@r0,a
	inc	r0
	lcall	putc
	sjmp	rdl1

; R0 past the blanks; A the character there (zero at the line's end).
skipblank:
	mov	a,@r0
	cjne	a,#' ',skb1
	inc	r0
	sjmp	skipblank
skb1:	ret

; A decimal number (with '-' in front for a negative one) at R0 into R2:R3, R0 behind it;
; carry set and R0 kept when the word is no number.
number:	mov	a,r0			; R6 keeps where the word began
	mov	r6,a
	mov	r2,#0
	mov	r3,#0
	mov	r7,#0			; 1 for a minus
	mov	a,@r0
	cjne	a,#'-',num1
	mov	r7,#1
	inc	r0
num1:	mov	a,@r0
	lcall	digit
	jc	numno
num2:	mov	r5,a
	mov	a,r3			; R2:R3 = R2:R3 * 10 + digit
	mov	b,#10
	mul	ab
	add	a,r5
	mov	r3,a
	mov	a,b
	addc	a,#0
	xch	a,r2
	mov	b,#10
	mul	ab
	add	a,r2
	mov	r2,a
	inc	r0
	mov	a,@r0
	lcall	digit
	jnc	num2
	mov	a,@r0
	jz	num3
	cjne	a,#' ',numno
num3:	mov	a,r7
	jz	num4
	lcall	neg16
num4:	clr	c
	ret
numno:	mov	a,r6
	mov	r0,a
	setb	c
	ret

; The value of the decimal digit in A; carry set for another character.
digit:	clr	c
	subb	a,#'0'
	jc	dig1
	cjne	a,#10,dig2
dig2:	cpl	c
dig1:	ret

; The word at R0 looked up in the dictionary: carry clear, A its token and R0 behind the
; word when it is there.
lookup:	mov	dptr,#dictionary
look1:	clr	a
	movc	a,@a+dptr
	jz	look9
	mov	a,r0
	mov	r6,a
look2:	clr	a
	movc	a,@a+dptr
	jz	look4			; the name ended: does the word end too?
	xrl	a,@r0
	jnz	look5
	inc	dptr
	inc	r0
	sjmp	look2
look4:	mov	a,@r0
	jz	look6
	cjne	a,#' ',look5
look6:	mov	a,#1			; the token after the name's zero
	movc	a,@a+dptr
	clr	c
	ret
look5:	mov	a,r6			; on to the next name
	mov	r0,a
look7:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jnz	look7
	inc	dptr
	sjmp	look1
look9:	setb	c
	ret

; The dictionary: each name ended by a zero, then its token.
dictionary:
	.db	"+", 0, TK_ADD, "-", 0, TK_SUB, "*", 0, TK_MUL, "/", 0, TK_DIV
	.db	"MOD", 0, TK_MOD, "AND", 0, TK_AND, "OR", 0, TK_OR, "XOR", 0, TK_XOR
	.db	"NOT", 0, TK_NOT, "NEGATE", 0, TK_NEG, "2*", 0, TK_SHL, "2/", 0, TK_SHR
	.db	"DUP", 0, TK_DUP, "DROP", 0, TK_DROP, "SWAP", 0, TK_SWAP, "OVER", 0, TK_OVER
	.db	"ROT", 0, TK_ROT, "=", 0, TK_EQ, "<", 0, TK_LT, ">", 0, TK_GT, "0=", 0, TK_ZEQ
	.db	"@", 0, TK_FETCH, "!", 0, TK_STORE, "C@", 0, TK_CFETCH, "C!", 0, TK_CSTORE
	.db	"EMIT", 0, TK_EMIT, "KEY", 0, TK_KEY, ".", 0, TK_DOT, "CR", 0, TK_CR
	.db	"1+", 0, TK_INC, "1-", 0, TK_DEC, "ABS", 0, TK_ABS, "MIN", 0, TK_MIN
	.db	"MAX", 0, TK_MAX, "SPACE", 0, TK_SPACE, "H.", 0, TK_HEX, "DEPTH", 0, TK_DEPTH
	.db	"MS", 0, SY_WAIT, "P!", 0, SY_PORTOUT, "P@", 0, SY_PORTIN, "RND", 0, SY_RND
	.db	"TICKS", 0, SY_TICKS, "ON", 0, SY_BITSET, "OFF", 0, SY_BITCLR, "BEEP", 0, SY_BEEP
	.db	"DECIMAL", 0, SY_DECIMAL, "HEX", 0, SY_HEXBASE, ".S", 0, SY_DUMP
	.db	"COLD", 0, SY_RESET, "EE@", 0, SY_EEREAD, "EE!", 0, SY_EEWRITE
	.db	"SQRT", 0, SY_SQRT, "GCD", 0, SY_GCD, "TRACE", 0, SY_TRACE, "INPUT", 0, SY_INPUT
	.db	"FILL", 0, SY_FILL, "MOVE", 0, SY_MOVE, "SAVE", 0, SY_SAVE
	.db	"CRC", 0, SY_CRC, "DUMP", 0, SY_XDUMP
	.db	0

; WORDS: every name of the dictionary.
words:	mov	dptr,#dictionary
words1:	clr	a
	movc	a,@a+dptr
	jz	words3
words2:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jz	words4
	lcall	putc
	sjmp	words2
words4:	inc	dptr
	mov	a,#' '
	lcall	putc
	sjmp	words1
words3:	ljmp	crlf

; ----------------------------------------------------------------------------------
; Tracing: with TRACING set NEXT shows the IP and the name of each token before it runs.

	.flag	tracing, 20h.1

; -> (tracing switched on or off)
s_trace:
	cpl	tracing
	lcall	printz
	.db	"trace ", 0
	jb	tracing,trc1
	lcall	printh
	.db	"of", 'f'+80h
	ret
trc1:	lcall	printh
	.db	"o", 'n'+80h
	ret

; Shows "IP token-name" for the token in R7 that is about to run.
showtoken:
	push	dph
	push	dpl
	lcall	crlf
	mov	a,iphi
	lcall	puthex
	mov	a,iplo
	lcall	puthex
	mov	a,#' '
	lcall	putc
	mov	dptr,#dictionary
st1:	clr	a
	movc	a,@a+dptr
	jz	st5			; not in the dictionary: the number
	mov	r6,dpl			; where the name starts
	mov	r5,dph
st2:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jnz	st2
	clr	a
	movc	a,@a+dptr
	inc	dptr
	xrl	a,r7
	jnz	st1
	mov	dpl,r6
	mov	dph,r5
st3:	clr	a
	movc	a,@a+dptr
	inc	dptr
	jz	st4
	lcall	putc
	sjmp	st3
st5:	mov	a,r7
	lcall	puthex
st4:	pop	dpl
	pop	dph
	ret

; -> n: a number typed on the line (decimal, '-' allowed); asks again for a wrong one.
s_input:
	lcall	printh
	.db	"number", '?'+80h
	lcall	readline
	mov	r0,#linebuf
	lcall	skipblank
	lcall	number
	jc	s_input
	ljmp	pushword

; addr count value -> (count bytes of external RAM from addr set to value)
s_fill:	lcall	popword
	mov	a,r3
	mov	r7,a			; the value
	lcall	popboth			; addr in R2:R3, count in R4:R5
	mov	dph,r2
	mov	dpl,r3
fill1:	mov	a,r4
	orl	a,r5
	jz	fill3
	mov	a,r7
	movx	@dptr,a
	inc	dptr
	mov	a,r5
	dec	r5
	jnz	fill1
	dec	r4
	sjmp	fill1
fill3:	ret

; from to count -> (count bytes of external RAM copied, from the low end)
s_move:	lcall	popword			; count
	mov	a,r2
	mov	r6,a
	mov	a,r3
	mov	r7,a
	lcall	popboth			; from in R2:R3, to in R4:R5
mv1:	mov	a,r6
	orl	a,r7
	jz	mv3
	mov	dph,r2
	mov	dpl,r3
	movx	a,@dptr
	inc	dptr
	mov	r2,dph
	mov	r3,dpl
	mov	dph,r4
	mov	dpl,r5
	movx	@dptr,a
	inc	dptr
	mov	r4,dph
	mov	r5,dpl
	mov	a,r7
	dec	r7
	jnz	mv1
	dec	r6
	sjmp	mv1
mv3:	ret

; At reset: when the EEPROM's first byte is A5h, its next byte counts the byte code
; stored behind it, which is copied to 0100h and run before the menu.
autorun:
	mov	r2,#0
	mov	r3,#0
	lcall	pushword
	lcall	s_eeread
	lcall	popword
	cjne	r3,#0a5h,auto9
	mov	r3,#1
	lcall	pushword
	lcall	s_eeread
	lcall	popword
	mov	a,r3
	jz	auto9
	mov	r4,a			; the length
	mov	r5,#2			; EEPROM address
	mov	here,#0
auto1:	mov	r2,#0
	mov	a,r5
	mov	r3,a
	lcall	pushword
	lcall	s_eeread
	lcall	popword
	mov	a,r3
	lcall	compile
	inc	r5
	djnz	r4,auto1
	lcall	printz
	.db	"autorun", 13, 10, 0
	setb	fromram
	mov	dptr,#0100h
	lcall	run
	clr	fromram
auto9:	ret

; -> (the line compiled last stored in the EEPROM to run at reset)
s_save:	mov	a,here
	jz	save9
	mov	r4,a
	mov	r2,#0
	mov	r3,#0a5h
	lcall	pushword
	mov	r3,#0
	lcall	pushword
	lcall	s_eewrite
	mov	r2,#0
	mov	a,r4
	mov	r3,a
	lcall	pushword
	mov	r3,#1
	lcall	pushword
	lcall	s_eewrite
	mov	dptr,#0100h
	mov	r5,#2
save1:	movx	a,@dptr
	inc	dptr
	push	dph
	push	dpl
	mov	r2,#0
	mov	r3,a
	lcall	pushword
	mov	a,r5
	mov	r3,a
	lcall	pushword
	lcall	s_eewrite
	pop	dpl
	pop	dph
	inc	r5
	djnz	r4,save1
	lcall	printh
	.db	"saved", ' '+80h
	ret
save9:	lcall	printh
	.db	"nothing to save", ' '+80h
	ret

; Ten numbers in external RAM at 0200h sorted by the byte code (a bubble sort).
sortdemo:
	.db	TK_LIT, 2, 0, TK_VSET, 6, TK_LIT8, 10
sort1:	.db	SY_RND, TK_LIT8, 100, TK_MOD, TK_ABS, TK_VGET, 6, TK_CSTORE
	.db	TK_VGET, 6, TK_INC, TK_VSET, 6, TK_LOOP
	.dw	sort1
	.db	TK_LIT8, 9
sort2:	.db	TK_LIT, 2, 0, TK_VSET, 6, TK_LIT8, 9
sort3:	.db	TK_VGET, 6, TK_CFETCH, TK_VGET, 6, TK_INC, TK_CFETCH, TK_GT, TK_JZ
	.dw	sort4
	.db	TK_VGET, 6, TK_CFETCH, TK_VGET, 6, TK_INC, TK_CFETCH
	.db	TK_VGET, 6, TK_CSTORE, TK_VGET, 6, TK_INC, TK_CSTORE
sort4:	.db	TK_VGET, 6, TK_INC, TK_VSET, 6, TK_LOOP
	.dw	sort3
	.db	TK_LOOP
	.dw	sort2
	.db	TK_LIT, 2, 0, TK_VSET, 6, TK_LIT8, 10
sort5:	.db	TK_VGET, 6, TK_CFETCH, TK_DOT, TK_SPACE, TK_VGET, 6, TK_INC, TK_VSET, 6, TK_LOOP
	.dw	sort5
	.db	TK_CR, TK_RET

; addr count -> the CRC-8 (polynomial 07h) of count bytes of external RAM
s_crc:	lcall	popboth			; addr in R2:R3, count in R4:R5
	mov	dph,r2
	mov	dpl,r3
	mov	r6,#0			; the CRC
crc1:	mov	a,r4
	orl	a,r5
	jz	crc4
	movx	a,@dptr
	inc	dptr
	xrl	a,r6
	mov	r7,#8
crc2:	clr	c
	rlc	a
	jnc	crc3
	xrl	a,#07h
crc3:	djnz	r7,crc2
	mov	r6,a
	mov	a,r5
	dec	r5
	jnz	crc1
	dec	r4
	sjmp	crc1
crc4:	mov	r2,#0
	mov	a,r6
	mov	r3,a
	ljmp	pushword

; addr count -> (count bytes of external RAM in hex, 8 a line with the address)
s_xdump:
	lcall	popboth
	mov	dph,r2
	mov	dpl,r3
xd1:	mov	a,r4
	orl	a,r5
	jz	xd4
	mov	a,dpl
	anl	a,#07h
	jnz	xd2
	lcall	crlf
	mov	a,dph
	lcall	puthex
	mov	a,dpl
	lcall	puthex
	mov	a,#':'
	lcall	putc
xd2:	mov	a,#' '
	lcall	putc
	movx	a,@dptr
	inc	dptr
	lcall	puthex
	mov	a,r5
	dec	r5
	jnz	xd1
	dec	r4
	sjmp	xd1
xd4:	ljmp	crlf

; ----------------------------------------------------------------------------------
; The byte code: a menu and the programs it starts.

menu:	.db	TK_TYPE
	.db	13, 10, "1 primes  2 Fibonacci  3 dice  4 lamps  5 squares", 13, 10
	.db	"6 stack  7 temperatures  8 timing  9 hex  I interactive", 13, 10
	.db	"W words  S sort  Q quit", 13, 10, "> ", 0
	.db	TK_KEY, TK_DUP, TK_EMIT, TK_CR
	.db	TK_DUP, TK_LIT8, '1', TK_EQ, TK_JZ
	.dw	menu2
	.db	TK_DROP, TK_CALL
	.dw	primes
	.db	TK_JMP
	.dw	menu
menu2:	.db	TK_DUP, TK_LIT8, '2', TK_EQ, TK_JZ
	.dw	menu3
	.db	TK_DROP, TK_CALL
	.dw	fibonacci
	.db	TK_JMP
	.dw	menu
menu3:	.db	TK_DUP, TK_LIT8, '3', TK_EQ, TK_JZ
	.dw	menu4
	.db	TK_DROP, TK_CALL
	.dw	dice
	.db	TK_JMP
	.dw	menu
menu4:	.db	TK_DUP, TK_LIT8, '4', TK_EQ, TK_JZ
	.dw	menu5
	.db	TK_DROP, TK_CALL
	.dw	lamps
	.db	TK_JMP
	.dw	menu
menu5:	.db	TK_DUP, TK_LIT8, '5', TK_EQ, TK_JZ
	.dw	menu6
	.db	TK_DROP, TK_CALL
	.dw	squares
	.db	TK_JMP
	.dw	menu
menu6:	.db	TK_DUP, TK_LIT8, '6', TK_EQ, TK_JZ
	.dw	menu7
	.db	TK_DROP, TK_CALL
	.dw	stackdemo
	.db	TK_JMP
	.dw	menu
menu7:	.db	TK_DUP, TK_LIT8, '7', TK_EQ, TK_JZ
	.dw	menu8
	.db	TK_DROP, TK_CALL
	.dw	temperatures
	.db	TK_JMP
	.dw	menu
menu8:	.db	TK_DUP, TK_LIT8, '8', TK_EQ, TK_JZ
	.dw	menu9
	.db	TK_DROP, TK_CALL
	.dw	timing
	.db	TK_JMP
	.dw	menu
menu9:	.db	TK_DUP, TK_LIT8, '9', TK_EQ, TK_JZ
	.dw	menuq
	.db	TK_DROP, SY_HEXBASE, TK_TYPE, "numbers in hex", 13, 10, 0, TK_JMP
	.dw	menu
menuq:	.db	TK_DUP, TK_LIT8, 'I', TK_EQ, TK_JZ
	.dw	menuw
	.db	TK_DROP, SY_INTER, TK_JMP
	.dw	menu
menuw:	.db	TK_DUP, TK_LIT8, 'W', TK_EQ, TK_JZ
	.dw	menuz
	.db	TK_DROP, SY_WORDS, TK_JMP
	.dw	menu
menuz:	.db	TK_DUP, TK_LIT8, 'S', TK_EQ, TK_JZ
	.dw	menuy
	.db	TK_DROP, TK_CALL
	.dw	sortdemo
	.db	TK_JMP
	.dw	menu
menuy:	.db	TK_DUP, TK_LIT8, 'Q', TK_EQ, TK_JZ
	.dw	menux
	.db	TK_DROP, TK_TYPE, "bye", 13, 10, 0, TK_HALT
menux:	.db	TK_DROP, TK_TYPE, "?", 13, 10, 0, TK_JMP
	.dw	menu

; The primes up to variable 0, by trial division: n in variable 2, d in variable 3.
primes:	.db	SY_DECIMAL, TK_LIT8, 2, TK_VSET, 2
prim1:	.db	TK_VGET, 2, TK_VGET, 0, TK_GT, TK_JNZ
	.dw	prim5
	.db	TK_LIT8, 2, TK_VSET, 3
prim2:	.db	TK_VGET, 3, TK_DUP, TK_MUL, TK_VGET, 2, TK_GT, TK_JNZ
	.dw	prim3
	.db	TK_VGET, 2, TK_VGET, 3, TK_MOD, TK_ZEQ, TK_JNZ
	.dw	prim4
	.db	TK_VGET, 3, TK_INC, TK_VSET, 3, TK_JMP
	.dw	prim2
prim3:	.db	TK_VGET, 2, TK_DOT, TK_SPACE
prim4:	.db	TK_VGET, 2, TK_INC, TK_VSET, 2, TK_JMP
	.dw	prim1
prim5:	.db	TK_CR, TK_RET

; Variable 1 Fibonacci numbers: a in variable 4, b in variable 5.
fibonacci:
	.db	TK_LIT8, 0, TK_VSET, 4, TK_LIT8, 1, TK_VSET, 5, TK_VGET, 1
fib1:	.db	TK_VGET, 4, TK_DOT, TK_SPACE
	.db	TK_VGET, 4, TK_VGET, 5, TK_DUP, TK_VSET, 4, TK_ADD, TK_VSET, 5
	.db	TK_LOOP
	.dw	fib1
	.db	TK_CR, TK_RET

; Ten throws of a die.
dice:	.db	TK_TYPE, "dice:", 0, TK_LIT8, 10
dice1:	.db	TK_SPACE, SY_RND, TK_LIT8, 6, TK_MOD, TK_ABS, TK_INC, TK_DOT, TK_LOOP
	.dw	dice1
	.db	TK_CR, TK_RET

; The lamps on port 1 lit one after the other and put out again.
lamps:	.db	TK_LIT8, 8
lamp1:	.db	TK_DUP, TK_DEC, SY_BITCLR, TK_LIT
	.dw	150
	.db	SY_WAIT, TK_LOOP
	.dw	lamp1
	.db	TK_LIT8, 8
lamp2:	.db	TK_DUP, TK_DEC, SY_BITSET, TK_LIT
	.dw	150
	.db	SY_WAIT, TK_LOOP
	.dw	lamp2
	.db	TK_LIT, 0, 200, SY_BEEP, TK_RET

; n and n*n for n = 1 to 12, in variable 6.
squares:
	.db	TK_LIT8, 1, TK_VSET, 6, TK_LIT8, 12
sq1:	.db	TK_VGET, 6, TK_DOT, TK_TYPE, " squared is ", 0
	.db	TK_VGET, 6, TK_DUP, TK_MUL, TK_DOT, TK_CR
	.db	TK_VGET, 6, TK_INC, TK_VSET, 6, TK_LOOP
	.dw	sq1
	.db	TK_RET

; The stack words shown on three numbers.
stackdemo:
	.db	TK_LIT8, 1, TK_LIT8, 2, TK_LIT8, 3, SY_DUMP, TK_CR
	.db	TK_ROT, SY_DUMP, TK_CR, TK_SWAP, SY_DUMP, TK_CR, TK_OVER, SY_DUMP, TK_CR
	.db	TK_DEPTH, TK_DOT, TK_TYPE, " cells", 13, 10, 0
	.db	TK_DROP, TK_DROP, TK_DROP, TK_DROP, TK_RET

; Celsius to Fahrenheit from -20 to 100 in steps of 10: F = C * 9 / 5 + 32, the
; division of a negative product done on its absolute value.
temperatures:
	.db	SY_DECIMAL, TK_LIT
	.dw	0ffech
	.db	TK_VSET, 7
temp1:	.db	TK_VGET, 7, TK_DOT, TK_TYPE, " C = ", 0
	.db	TK_VGET, 7, TK_LIT8, 9, TK_MUL, TK_DUP, TK_ABS, TK_LIT8, 5, TK_DIV
	.db	TK_SWAP, TK_LIT8, 0, TK_LT, TK_JZ
	.dw	temp2
	.db	TK_NEG
temp2:	.db	TK_LIT8, 32, TK_ADD, TK_DOT, TK_TYPE, " F", 13, 10, 0
	.db	TK_VGET, 7, TK_LIT8, 10, TK_ADD, TK_DUP, TK_VSET, 7
	.db	TK_LIT8, 100, TK_GT, TK_JZ
	.dw	temp1
	.db	TK_RET

; How many ticks of 10 ms the primes take.
timing:	.db	SY_TICKS, TK_CALL
	.dw	primes
	.db	SY_TICKS, TK_SWAP, TK_SUB, TK_TYPE, "ticks: ", 0, TK_DOT, TK_CR
	.db	TK_LIT8, 0, TK_LIT8, 0, TK_XOR, TK_NOT, TK_LIT8, 3, TK_AND, TK_LIT8, 4, TK_OR
	.db	TK_TYPE, "mask ", 0, TK_HEX, TK_CR
	.db	TK_LIT8, 100, TK_LIT8, 7, TK_MIN, TK_LIT8, 9, TK_MAX, TK_DOT, TK_CR
	.db	TK_LIT, 12h, 34h, TK_SHL, TK_SHR, TK_HEX, TK_CR
	.db	TK_LIT, 80h, 0, TK_LIT, 12h, 34h, TK_OVER, TK_STORE, TK_FETCH, TK_HEX, TK_CR
	.db	TK_LIT8, 5, TK_LIT, 80h, 2, TK_CSTORE, TK_LIT, 80h, 2, TK_CFETCH, TK_DOT, TK_CR
	.db	TK_LIT8, 1, SY_PORTIN, TK_LIT8, 2, SY_PORTOUT, TK_RET

; ----------------------------------------------------------------------------------
; Left over from version 1.1, no longer reached: the old token for a counted loop and a
; test of the data stack.

t_oldloop:
	lcall	fetchbyte
	djnz	loopcnt,old1
	ljmp	next
old1:	mov	r7,a
	mov	a,iplo
	clr	c
	subb	a,r7
	mov	iplo,a
	jnc	old2
	dec	iphi
old2:	ljmp	next

stacktest:
	mov	r2,#12h
	mov	r3,#34h
	lcall	pushword
	lcall	popword
	cjne	r2,#12h,st9
	cjne	r3,#34h,st9
	ret
st9:	lcall	fatal
	.db	"stack test", 0

	.end
