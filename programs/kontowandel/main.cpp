// Kontowandel: the assistant that brings the addresses' bank data over to IBAN and BIC. No
// arguments; the program folder is the current folder.
int main() { return 0; }
