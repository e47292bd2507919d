# Every library under Scripts/: the script API, the script libraries, the kits, their state actions and
# tree tasks, and the game. Scenes, stored machines and stored trees name their classes only by name,
# so the player, quarn-data and the tests that load such data link each of them whole
# (quarn_script_libraries, Scripts/CMakeLists.txt). Layout.ScriptLibraryList fails when a library
# under Scripts/ is not listed here.
set(QUARN_SCRIPT_LIBRARIES
    quarn_scriptengine
    quarn_scriptui
    quarn_scriptnetworking
    quarn_statemachine
    quarn_statemachine_actions
    quarn_gestures_actions
    quarn_objectpool_actions
    quarn_pelkari_actions
    quarn_sonvane_actions
    quarn_tessik_actions
    quarn_touchcontrols_actions
    quarn_tween_actions
    quarn_vitrane_actions
    quarn_behaviourtree
    quarn_behaviourtree_tasks
    quarn_behaviourtree_movement
    quarn_behaviourtree_networking
    quarn_behaviourtree_plovan
    quarn_dovrim
    quarn_fingrel
    quarn_glidra
    quarn_pelkari
    quarn_pellevelflow
    quarn_skarvik
    quarn_sonvane
    quarn_tessik
    quarn_tirrow
    quarn_touchcontrols
    quarn_vitrane
    quarn_vitrane_gui
    quarn_wobblix
    quarn_game)
