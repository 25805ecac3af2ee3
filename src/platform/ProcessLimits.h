#pragma once
// Limits of this process that the platform sets too low for a converter.

namespace zanto::platform {

// A batch holds every waiting file open until its turn, so a batch of about a thousand files
// reaches the usual soft limit of 1024 open files, far below the system's hard limit: raises the
// soft limit to the hard one. Nothing here waits on descriptors with select(), whose sets end at 1023 (Qt's
// event loop polls), so the higher descriptors are safe. A refusal leaves the limit as it was.
void RaiseOpenFileLimit();

}  // namespace zanto::platform
