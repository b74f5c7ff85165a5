// The one application object, and the start that hands over to it.
#include "PickerApp.h"

CPickerApp theApp;

int main(int argc, char* argv[]) { return AfxWinMain(argc, argv); }
