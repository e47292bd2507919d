# The loading benchmark's scene in Godot 3, run as the peer beside Bench/LoadingBench:
#   godot3-server --no-window -s godot3_loading.gd -- <folder>
# Builds 1000 roots of 9 children each (10,000 Spatial nodes with translations, under one scene
# root, as a packed scene needs), saves them as a binary .scn in <folder>, then loads the file
# without the resource cache and instances it, best of 7. Prints "peer_load_us <best>".
extends SceneTree

const ROOT_COUNT = 1000
const CHILDREN_PER_ROOT = 9
const TRIES = 7


func build_scene():
	var scene = Spatial.new()
	scene.name = "Scene"
	for r in range(ROOT_COUNT):
		var root = Spatial.new()
		root.name = "Root%d" % r
		root.translation = Vector3(r, 0, 0)
		scene.add_child(root)
		root.owner = scene
		for c in range(CHILDREN_PER_ROOT):
			var child = Spatial.new()
			child.name = "Child%d" % c
			child.translation = Vector3(0, c + 1, 0.5)
			root.add_child(child)
			child.owner = scene
	return scene


func count_nodes(node):
	var total = 1
	for child in node.get_children():
		total += count_nodes(child)
	return total


func _init():
	# The engine leaves the arguments after "--" to the script; the folder is the last.
	var args = OS.get_cmdline_args()
	var folder = args[args.size() - 1] if args.size() > 0 else ""
	if folder == "" or folder.ends_with(".gd") or not Directory.new().dir_exists(folder):
		printerr("godot3_loading.gd: give the folder to write the scene in")
		quit(2)
		return
	var path = folder.plus_file("scene.scn")

	var scene = build_scene()
	var packed = PackedScene.new()
	var err = packed.pack(scene)
	scene.free()
	if err != OK:
		printerr("godot3_loading.gd: cannot pack the scene (error %d)" % err)
		quit(1)
		return
	err = ResourceSaver.save(path, packed)
	packed = null
	if err != OK:
		printerr("godot3_loading.gd: cannot save %s (error %d)" % [path, err])
		quit(1)
		return

	var best = -1
	var nodes = 0
	for i in range(TRIES):
		var start = OS.get_ticks_usec()
		var loaded = ResourceLoader.load(path, "", true)
		var instance = loaded.instance() if loaded != null else null
		var elapsed = OS.get_ticks_usec() - start
		if instance == null:
			printerr("godot3_loading.gd: cannot load or instance %s" % path)
			quit(1)
			return
		nodes = count_nodes(instance) - 1
		instance.free()
		loaded = null
		if best < 0 or elapsed < best:
			best = elapsed
	print("peer_nodes %d" % nodes)
	print("peer_load_us %d" % best)
	quit(0)
