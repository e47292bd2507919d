// Which copy of the sprite GUI a unit builds. The sources of this folder make two: the level screens'
// (namespace PelLevelManager) and, compiled a second time with PEL_BAR_KIT_INSTANCE set to 1, the bar
// kit's own (namespace VitraneToolkit, Scripts/Kits/Vitrane/Gui). The two share no state and no types;
// where they behave differently, the code asks PEL_BAR_KIT_INSTANCE.
//
// Every header of the kit includes this file first, so it has no include guard: each inclusion checks
// that one unit builds one copy. (The headers themselves are included once per unit, so a unit that
// took the level screens' copy cannot also take the bar kit's.)
#ifndef PEL_BAR_KIT_INSTANCE
#define PEL_BAR_KIT_INSTANCE 0
#endif

#if PEL_BAR_KIT_INSTANCE
#ifdef PEL_LEVEL_SCREENS_COPY_SEEN
#error "This unit includes the level screens' sprite GUI and the bar kit's copy of it; a unit can build only one"
#endif
#define PEL_BAR_KIT_COPY_SEEN 1
// The bar kit's copy lives in its own namespace: every mention of the level screens' namespace in these
// sources names the bar kit's instead.
#ifndef PelLevelManager
#define PelLevelManager VitraneToolkit
#endif
#else
#ifdef PEL_BAR_KIT_COPY_SEEN
#error "This unit includes the bar kit's copy of the sprite GUI and the level screens' one; a unit can build only one"
#endif
#define PEL_LEVEL_SCREENS_COPY_SEEN 1
#endif
