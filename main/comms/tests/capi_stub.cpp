// A stand-in of the CAPI library with the entry points the binding looks up. "Installed" answers
// what CAPI_STUB_INSTALLED says (0 unless set); one application can register; no message ever
// arrives.
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>

extern "C" {

unsigned capi20_isinstalled() {
  const char* value = std::getenv("CAPI_STUB_INSTALLED");
  return value ? unsigned(std::atoi(value)) : 0;
}

unsigned capi20_register(unsigned, unsigned, unsigned, unsigned* id) {
  *id = 5;
  return 0;
}

unsigned capi20_release(unsigned id) {
  return id == 5 ? 0 : 0x1101;
}

unsigned capi20_put_message(unsigned id, unsigned char*) {
  return id == 5 ? 0 : 0x1101;
}

unsigned capi20_get_message(unsigned, unsigned char** buffer) {
  *buffer = nullptr;
  return 0x1104;
}

unsigned capi20_waitformessage(unsigned, struct timeval* timeout) {
  usleep(timeout ? useconds_t(timeout->tv_usec / 10) : 1000);
  return 0x1104;
}

unsigned char* capi20_get_manufacturer(unsigned, unsigned char* buffer) {
  return buffer;
}
unsigned char* capi20_get_version(unsigned, unsigned char* buffer) {
  return buffer;
}
unsigned char* capi20_get_serial_number(unsigned, unsigned char* buffer) {
  return buffer;
}
unsigned capi20_get_profile(unsigned, unsigned char*) {
  return 0;
}
}
