#pragma once
// The PIC16F877's special function registers by canonical address (the lowest address a
// register answers at), and the bits that more than one part of the simulator looks at.

namespace vireo::sim::reg {

enum : unsigned {
    INDF = 0x000,
    TMR0 = 0x001,
    PCL = 0x002,
    STATUS = 0x003,
    FSR = 0x004,
    PORTA = 0x005,
    PORTB = 0x006,
    PORTC = 0x007,
    PORTD = 0x008,
    PORTE = 0x009,
    PCLATH = 0x00A,
    INTCON = 0x00B,
    PIR1 = 0x00C,
    PIR2 = 0x00D,
    OPTION_REG = 0x081,
    TRISA = 0x085,
    TRISB = 0x086,
    TRISC = 0x087,
    TRISD = 0x088,
    TRISE = 0x089,
    PIE1 = 0x08C,
    PIE2 = 0x08D,
    ADCON1 = 0x09F,
    EEDATA = 0x10C,
    EEADR = 0x10D,
    EEDATH = 0x10E,
    EEADRH = 0x10F,
    EECON1 = 0x18C,
    EECON2 = 0x18D,
};

// STATUS
inline constexpr unsigned char kC = 0x01, kDC = 0x02, kZ = 0x04, kPD = 0x08, kTO = 0x10,
                               kIRP = 0x80;
// INTCON
inline constexpr unsigned char kRBIF = 0x01, kINTF = 0x02, kT0IF = 0x04, kPEIE = 0x40, kGIE = 0x80;
// OPTION_REG
inline constexpr unsigned char kPSA = 0x08, kT0SE = 0x10, kT0CS = 0x20, kINTEDG = 0x40,
                               kRBPU = 0x80;
// PIR2
inline constexpr unsigned char kEEIF = 0x10;

} // namespace vireo::sim::reg
