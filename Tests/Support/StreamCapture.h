#pragma once
#include <string>

// Standard output or standard error caught while the capture lives, in a file that has no name: it is
// made in the program's temporary folder (TMPDIR, IsolatedHome.h) without one, so that nothing stands
// anywhere for it, and a test ended in the middle of a capture (by ctest's time-out, say) leaves nothing
// behind. The stream is put back by Finish, or when the capture ends otherwise (a failed assertion's
// return). Making the file failing throws std::runtime_error.
class StreamCapture
{
public:
    // descriptor: STDOUT_FILENO or STDERR_FILENO.
    explicit StreamCapture(int descriptor);
    ~StreamCapture();
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    // Puts the stream back and gives all that was written to it since the capture began; empty once
    // the stream is back.
    std::string Finish();

private:
    int m_Descriptor;
    int m_Saved = -1; // the stream as it was
    int m_File = -1;
};

// GoogleTest's own captured streams (testing::internal::CaptureStdout and CaptureStderr, and the
// standard error of every death test's child, which its parent captures) are files that it names in
// /tmp, whatever TMPDIR says; a test program killed during one leaves the file there, among other
// users' files, under a name that says nothing of whose it is. From this call on they are files without
// a name too: GoogleTest is handed, for the name it asked for, one of the same length that opens this
// process's descriptor on such a file. The shared main calls it before the tests run.
void KeepFrameworkCapturesUnnamed();
