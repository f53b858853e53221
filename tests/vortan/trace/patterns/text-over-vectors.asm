; A program that enables no interrupt keeps a text over the vector slots.
	.org	0
	sjmp	start
banner:	.db	"  A very small monitor, version 1.2 (c) 1994", 0
start:	mov	dptr,#banner
show:	clr	a
	movc	a,@a+dptr
	jz	done
txwait:	jnb	ti,txwait
	clr	ti
	mov	sbuf,a
	inc	dptr
	sjmp	show
done:	sjmp	done
