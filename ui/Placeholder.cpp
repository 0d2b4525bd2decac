// The window's classes live in this folder.
