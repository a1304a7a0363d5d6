#pragma once
// The scenes of the client shell, built in code: "Splash" and "LobbyUI", with the battle scene
// that the lobby starts.
void RegisterClientScenes();
// Builds the scene "LobbyUI".
void BuildLobbyScene();
