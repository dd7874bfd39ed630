// Linked with one layer's whole library and only the layers below it: any
// reference from that layer to a higher one leaves a symbol undefined.
int main() { return 0; }
