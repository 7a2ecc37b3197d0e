uno
dos
trescuatro

