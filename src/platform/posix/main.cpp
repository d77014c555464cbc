// The start-up code: calls WinMain as the Windows start-up code does, with
// the module's instance handle and the command line after the program's
// name, and exits with its result.
#include <string>

#include "console_text.h"
#include "frontend/product_profile.h"
#include "winapi.h"

int main(int argc, char **argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  // Any non-null value serves: the instance only names the module whose
  // resources the program loads. This one is the usual image base.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
  const int kShowDefault = 10;
  // The console's folder browser names the file whose absence keeps OK
  // disabled; the real browser has its folder tree to show instead.
  layer::SetGameExecutable((std::string(Profile().GameName) + ".exe").c_str());
  return WinMain(instance, nullptr, commandLine.data(), kShowDefault);
}
