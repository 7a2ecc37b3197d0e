; A practical not done: it waits for ever.
        list    p=16f877
        org     0
nada    goto    nada
        end
