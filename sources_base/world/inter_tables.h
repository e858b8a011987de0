// Inside the world-data module: puts the built-in rows into the template tables and the spy-mission table.
#pragma once

void Inter_BuiltinTemplates();
