; A practical that does not assemble: the error is on line 5.
        list    p=16f877
        org     0
        movlw   0x10
        movwf
        end
