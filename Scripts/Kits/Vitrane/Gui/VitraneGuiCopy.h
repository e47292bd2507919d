// Selects the bar kit's copy of the sprite GUI for the unit that includes it. The headers beside it
// include it before the sprite GUI's own header of the same name, so code of the bar kit includes those
// and names the types VitraneToolkit::PelSprite and so on. A unit builds one copy: one that already took
// the level screens' copy stops here.
#if defined(PEL_BAR_KIT_INSTANCE) && !PEL_BAR_KIT_INSTANCE
#error "This unit took the level screens' sprite GUI before the bar kit's copy of it; a unit can build only one"
#endif
#ifndef PEL_BAR_KIT_INSTANCE
#define PEL_BAR_KIT_INSTANCE 1
#endif
