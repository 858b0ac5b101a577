; Draws text held in flash on a 128x64 SSD1306 OLED over SPI, with the font
; from Chars.inc, then idles. ATmega8; see README.md for the wiring.
;
; Chars.inc starts with ".org 0x80", a word address: its table begins at flash
; byte 0x100, and its six ".db" lines hold glyph columns 0 to 5 for the codes
; 0 to 255. Column k of code n is the byte at 0x100 + 256k + n, so one glyph
; column is one LPM with ZH = 1 + k and ZL = n. Each column byte is eight
; pixels, bit 0 on top: exactly what the SSD1306 takes for one page column.

.nolist
.include "m8def.inc"
.list

.equ FontBytes  = 2 * 0x80      ; the table's byte address, from Chars.inc's .org
.equ GlyphWidth = 6             ; column bytes per glyph
.equ EndOfText  = 0xFF          ; a page number that ends the screen's lines

; Port B: the SPI unit's MOSI (PB3) and SCK (PB5), and three plain outputs.
.equ DisplayReset  = PB0        ; RES#, active low
.equ DisplayData   = PB1        ; D/C#: high for display RAM bytes, low for commands
.equ DisplaySelect = PB2        ; CS#, active low; also the SPI unit's SS, which
                                ; must be an output for the unit to stay master

.def Byte     = r16             ; the byte to send
.def Count    = r17
.def Page     = r18
.def Column   = r19
.def Code     = r20
.def TextLow  = r24             ; the text pointer while Z reads the font
.def TextHigh = r25

.cseg
.org 0
        rjmp    Start

.include "Chars.inc"            ; words 0x80 to 0x37F; the program follows it

Start:
        ldi     Byte, low(RAMEND)
        out     SPL, Byte
        ldi     Byte, high(RAMEND)
        out     SPH, Byte

        ; All three control lines high (idle), then outputs with MOSI and SCK.
        ldi     Byte, (1 << DisplayReset) | (1 << DisplayData) | (1 << DisplaySelect)
        out     PORTB, Byte
        ldi     Byte, (1 << DisplayReset) | (1 << DisplayData) | (1 << DisplaySelect) | (1 << PB3) | (1 << PB5)
        out     DDRB, Byte
        ; SPI master, mode 0, most significant bit first, clock/2.
        ldi     Byte, (1 << SPE) | (1 << MSTR)
        out     SPCR, Byte
        ldi     Byte, 1 << SPI2X
        out     SPSR, Byte

        ; A reset pulse (at least 3 us low), then a moment before the first command.
        cbi     PORTB, DisplayReset
        rcall   Pause
        sbi     PORTB, DisplayReset
        rcall   Pause

        ldi     ZL, low(2 * InitCommands)
        ldi     ZH, high(2 * InitCommands)
        rcall   SendCommandList

        ; Clear all 8 pages x 128 columns: the controller keeps its RAM over a reset.
        clr     Page
        clr     Column
        rcall   SetCursor
        rcall   BeginData
        clr     Byte
        ldi     Count, 4                ; 4 x 256 bytes
ClearBlock:
        clr     Code
ClearByte:
        rcall   SendByte
        dec     Code
        brne    ClearByte
        dec     Count
        brne    ClearBlock
        rcall   EndTransfer

        ldi     ZL, low(2 * Screen)
        ldi     ZH, high(2 * Screen)
        rcall   DrawLines

Idle:
        rjmp    Idle                    ; done; a real program goes on here


; Draws the lines listed at Z: each a page, a pixel column, the codes, and 0.
DrawLines:
        lpm     Page, Z+
        cpi     Page, EndOfText
        breq    LinesDone
        lpm     Column, Z+
        rcall   SetCursor
        rcall   BeginData
NextCode:
        lpm     Code, Z+
        tst     Code
        breq    LineDone
        movw    TextLow, ZL
        mov     ZL, Code                ; Z = ((k + 1) << 8) | code for column k
        ldi     ZH, high(FontBytes)
        ldi     Count, GlyphWidth
NextColumn:
        lpm     Byte, Z
        rcall   SendByte
        inc     ZH                      ; the next glyph column is 256 bytes on
        dec     Count
        brne    NextColumn
        movw    ZL, TextLow
        rjmp    NextCode
LineDone:
        rcall   EndTransfer
        sbrc    ZL, 0                   ; avra pads a line of odd length with a 0:
        adiw    ZL, 1                   ; every line starts on a word
        rjmp    DrawLines
LinesDone:
        ret

; Horizontal addressing from (Page, Column) to the end of the display.
SetCursor:
        rcall   BeginCommands
        ldi     Byte, 0x21              ; column window: Column to 127
        rcall   SendByte
        mov     Byte, Column
        rcall   SendByte
        ldi     Byte, 127
        rcall   SendByte
        ldi     Byte, 0x22              ; page window: Page to 7
        rcall   SendByte
        mov     Byte, Page
        rcall   SendByte
        ldi     Byte, 7
        rcall   SendByte
        rjmp    EndTransfer

; Sends the commands listed at Z: a count, then that many bytes.
SendCommandList:
        rcall   BeginCommands
        lpm     Count, Z+
NextCommand:
        lpm     Byte, Z+
        rcall   SendByte
        dec     Count
        brne    NextCommand
        rjmp    EndTransfer

BeginCommands:
        cbi     PORTB, DisplayData
        cbi     PORTB, DisplaySelect
        ret

BeginData:
        sbi     PORTB, DisplayData
        cbi     PORTB, DisplaySelect
        ret

EndTransfer:
        sbi     PORTB, DisplaySelect
        ret

; Sends Byte and waits until it has left.
SendByte:
        out     SPDR, Byte
WaitSent:
        sbis    SPSR, SPIF
        rjmp    WaitSent
        ret

; About 770 cycles: 96 us at 8 MHz, 770 us at the ATmega8's first 1 MHz.
Pause:
        clr     Count
PauseLoop:
        dec     Count
        brne    PauseLoop
        ret

; A 128x64 module with its own charge pump, mounted the usual way round. A
; count, then the commands; avra pads a .db line of odd length, so two a line.
InitCommands:
        .db     25, 0xAE                ; 25 bytes follow; display off
        .db     0xD5, 0x80              ; clock divide and oscillator
        .db     0xA8, 63                ; multiplex: 64 rows
        .db     0xD3, 0                 ; no display offset
        .db     0x8D, 0x14              ; charge pump on
        .db     0x20, 0                 ; horizontal addressing
        .db     0xA1, 0xC8              ; column 127 at segment 0, rows scanned upwards
        .db     0xDA, 0x12              ; alternative row wiring
        .db     0x81, 0xCF              ; contrast
        .db     0xD9, 0xF1              ; pre-charge periods
        .db     0xDB, 0x40              ; VCOMH level
        .db     0xA4, 0xA6              ; show the RAM, not inverted
        .db     0x2E, 0xAF              ; no scrolling; display on

; The screen: page (0 to 7, a page is 8 pixel rows), first pixel column (0 to
; 127), the codes (1 to 255; Latin-1 with the sample font), and 0 to end the
; line. 21 glyphs fill a line. A page of EndOfText ends the list.
Screen:
        .db     0, 0, "Chars.inc on SSD1306!", 0
        .db     2, 0, "Caf", 0xE9, " 21.5", 0xB0, "C ", 0xB1, "2 ", 0xB5, "A", 0
        .db     4, 9, "Gr", 0xFC, 0xDF, "e, Se", 0xF1, "or!", 0
        .db     7, 0, "0123456789+-*/=<>[]{}", 0
        .db     EndOfText, EndOfText
