-- The LV2 step of make check-ardour's headless session (the session is made
-- and loaded again by tests/vst3plugin/ardour/session.lua's create and
-- reload steps):
--
--   ardour7-lua session.lua process DIR FRAMES BUNDLE "NAME=VALUE"...
--       XAVO (the LV2 plug-in urn:norq:xavo found in BUNDLE, and no other)
--       with each control NAME set to VALUE in its own unit, then on the
--       track, the track bounced through it into the region "Processed",
--       the session saved
--
-- Lines for the caller start with "xavo-check: "; a failed step raises an
-- error, which makes ardour7-lua exit with a failure.

local function say (...)
	print ("xavo-check: " .. table.concat ({ ... }, " "))
end

local uri = "urn:norq:xavo"

local steps = {}

function steps.process (dir, frames, bundle, ...)
	AudioEngine:set_backend ("None (Dummy)", "", "")
	local s = load_session (dir, "check")
	assert (s, "Ardour could not open the session in " .. dir)
	frames = tonumber (frames)
	-- Exactly one XAVO among Ardour's LV2 plug-ins, the bundle's.
	local found = 0
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.type == ARDOUR.PluginType.LV2 and info.unique_id == uri then
			found = found + 1
			say ("found", info.name, "by", info.creator, info.category, "as", info.unique_id, "at", info.path)
			assert (info.name == "XAVO", "the plug-in is named " .. info.name)
		end
	end
	assert (found == 1, "Ardour lists " .. uri .. " " .. found .. " times")
	local proc = ARDOUR.LuaAPI.new_plugin (s, uri, ARDOUR.PluginType.LV2, "")
	assert (not proc:isnil (), "Ardour could not load XAVO")
	local plugin = proc:to_insert ():plugin (0)
	for _, setting in ipairs ({ ... }) do
		local name, value = setting:match ("^(.-)=(.*)$")
		-- Ardour numbers the controls apart from the audio ports.
		local index = nil
		local control = 0
		for port = 0, plugin:parameter_count () - 1 do
			if plugin:parameter_is_control (port) then
				if plugin:parameter_label (port) == name then index = control end
				control = control + 1
			end
		end
		assert (index, "XAVO has no control " .. name)
		assert (ARDOUR.LuaAPI.set_processor_param (proc, index, tonumber (value)), "Ardour refused " .. setting)
		local now = ARDOUR.LuaAPI.get_processor_param (proc, index)
		say ("set", name, "to", value, "(Ardour reads " .. now .. ")")
	end
	-- On the track only once set: Ardour's engine runs the plug-in from the
	-- moment it is there, and an Output set while it runs glides to its
	-- value (in float steps that stop a little short of it), where the
	-- reference's is in place from the first frame.
	local track = s:route_by_name ("XAVO"):to_track ()
	assert (track:add_processor_by_index (proc, 0, nil, true) == 0, "XAVO did not go on the track")
	local region = track:bounce_range (0, frames, ARDOUR.InterThreadInfo (), track:main_outs (), false, "Processed")
	assert (not region:isnil (), "the bounce made no region")
	assert (region:length ():samples () == frames, "the bounce is not " .. frames .. " frames long")
	say ("bounced Processed", region:length ():samples (), "frames")
	assert (s:save_state ("", false, false, false, false, false) == 0, "the session was not saved")
	close_session ()
end

local step = steps[arg[1] or ""]
assert (step, "usage: session.lua process DIR FRAMES BUNDLE NAME=VALUE...")
step (table.unpack (arg, 2))
