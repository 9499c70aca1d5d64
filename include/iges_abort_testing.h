// Test-only controls of the client abort state. Not for use by the library or by clients: the
// abort flag of iges_isAborted is meant to stay set for the life of the process, and only a test
// process, which runs many cases one after the other, needs to start a case without it.
#pragma once

/// Test only: forgets the registered client abort callback and clears the abort flag.
void iges_testing_resetAbort();
