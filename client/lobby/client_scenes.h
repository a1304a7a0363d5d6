#pragma once
// The scenes of the client shell, built in code: "Splash" and "LobbyUI".
void RegisterClientScenes();
// Builds the scene "LobbyUI".
void BuildLobbyScene();
