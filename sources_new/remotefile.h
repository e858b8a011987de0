// Assets fetched from the asset server on demand: a name the asset layer cannot open is downloaded into
// memory and registered as an add-on file, which every later open of that name finds before the packages. The
// legacy animation loader asks for its animations here. Main thread.
#pragma once

#include <string>

// Runs once per request: loaded is true when the asset can now be opened under name (exactly as the caller
// gave it), false when it was refused or its transfer failed.
using remotefile_callback_t = void (*)(const char* name, void* user, bool loaded);

// The add-on file key of an asset: "dataraw/" when dataraw, then the name in the asset layer's normal form.
std::string getfilename(const std::string& name, bool dataraw);
// The asset server's address of an asset; empty when the name may not leave the program (absolute, "..").
std::string getfileurl(const std::string& name, bool dataraw);
// A local asset calls back at once; anything else is downloaded and calls back when its transfer ends. A request
// for a file whose download runs waits for that download (the same name, callback and user again is the same
// request, answered once). On the desktop there is no transfer back end, so such a request stays pending until
// the platform layer terminates, which calls it back with failure.
void loadremotefile(const std::string& name, remotefile_callback_t callback, void* user);
// Forgets a downloaded asset; nothing for a name never downloaded.
void removeaddonfile(const std::string& name);
