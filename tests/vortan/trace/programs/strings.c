/*
 * Sends constant strings, a decimal number and a checksum in hex over the serial port by polling.
 * All output ends in put, so the port must be set up first.
 */
#include <8051.h>
const __code char banner[] = "Monitor V1.2 (c) 2024\r\n";
const char * const __code messages[] = {"OK", "Error: bad command", "Error: bad address", "Ready", "Busy"};
const __code unsigned int powers[] = {10000, 1000, 100, 10, 1};
const __code char hex[] = "0123456789ABCDEF";
void put(char c) { SBUF = c; while (!TI) ; TI = 0; }
void puts_code(const __code char *s) { while (*s) put(*s++); }
void print_number(unsigned int n) {
  unsigned char i, d, started = 0;
  /* Counts how often each power fits; leading zeros are skipped, but i == 4 prints the last digit
     even for 0. For 105 the digits found are 0, 0, 1, 0, 5 and "105" is sent. */
  for (i = 0; i < 5; i++) { d = 0; while (n >= powers[i]) { n -= powers[i]; d++; } if (d || started || i == 4) { put('0' + d); started = 1; } }
}
void print_hex(unsigned char b) { put(hex[b >> 4]); put(hex[b & 15]); }
const __code unsigned char crc_table[16] = {0x00, 0x1D, 0x3A, 0x27, 0x74, 0x69, 0x4E, 0x53, 0xE8, 0xF5, 0xD2, 0xCF, 0x9C, 0x81, 0xA6, 0xBB};
unsigned char crc(const __code unsigned char *p, unsigned char n) {
  /* Takes the high half of each byte first; p moves on only with the low half. */
  unsigned char c = 0; while (n--) { c = (c << 4) ^ crc_table[(c >> 4) ^ (*p >> 4)]; c = (c << 4) ^ crc_table[(c >> 4) ^ (*p++ & 15)]; } return c;
}
void main(void) {
  unsigned char i;
  SCON = 0x50; TMOD = 0x20; TH1 = 0xFD; TR1 = 1;
  puts_code(banner);
  for (i = 0; i < 5; i++) { puts_code((const __code char *)messages[i]); put('\n'); }
  print_number(12345); print_hex(crc(banner, sizeof banner));
  for (;;) ;
}
