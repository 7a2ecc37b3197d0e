; The eight-level stack: nine nested calls overwrite the first return address, so once the
; eight returns below it have run, the last RETURN goes back into l8 a second time.
; oracle-cycles: 19 60 400
        include "oracle.inc"
        org     0
        clrf    0x20
        call    l1
        incf    0x21,f          ; reached on the way back from l1 only once
        goto    done
l1      call    l2
        incf    0x22,f
        return
l2      call    l3
        incf    0x23,f
        return
l3      call    l4
        return
l4      call    l5
        return
l5      call    l6
        return
l6      call    l7
        return
l7      call    l8
        return
l8      call    l9
        incf    0x24,f
        btfsc   0x24,1          ; the second time here: the stack has wrapped
        goto    done
        return
l9      incf    0x20,f
        return
done    incf    0x25,f
        goto    $
        end
