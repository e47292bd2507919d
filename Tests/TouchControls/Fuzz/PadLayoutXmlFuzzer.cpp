// libFuzzer target over the saved custom gamepad layouts: reads its input as the store's XML text. A text
// that reads must save again to a text that reads back to the same save; one that does not read must
// fail with the reader's exceptions only.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/XmlText.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayout.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    scripting::Ref<Ruskel2::PadLayoutStore::LayoutList> layouts;
    try
    {
        layouts = Ruskel2::PadLayoutStore::FromXml(text);
    }
    catch (const System::Xml::XmlException&)
    {
        return 0;
    }
    catch (const System::FormatException&)
    {
        return 0;
    }
    catch (const System::InvalidCastException&)
    {
        return 0;
    }
    Ruskel2::PadLayoutStore store;
    store.layouts = layouts;
    const std::string saved = store.ToXml();
    Ruskel2::PadLayoutStore again;
    again.layouts = Ruskel2::PadLayoutStore::FromXml(saved);
    if (again.ToXml() != saved)
    {
        fprintf(stderr, "a saved text does not read back to itself:\n%s\n", saved.c_str());
        abort();
    }
    for (int32_t i = 0; i < store.GetCount(); ++i)
        if (store.GetLayout(i) != nullptr && !store.GetLayout(i)->HasSameMapping(*again.GetLayout(i)))
            abort();
    return 0;
}
