// quarn-showcase: writes the effect showcase's data folder, a second bundle's "Data" that the player
// plays when QUARN_BUNDLE_PATH names the bundle.
//
//   quarn-showcase FOLDER
#include <string>

#include "Tools/DemoShowcase/DemoShowcase.h"
#include "Tools/SceneWriter/Program/DataWriterMain.h"

int main(int argc, char** argv)
{
    return RunDataWriterProgram(
        argc, argv, "quarn-showcase",
        "usage: quarn-showcase FOLDER\n  writes the effect showcase's data folder (mainData, its assets, built-in resources, the chime) into FOLDER\n",
        [](const std::string& folder, std::string& error) { return WriteDemoShowcase(folder, error); });
}
