// The storyline controllers (530, 550, 560, 680, 710, 720) that start the chapters of the campaign's storylines one
// after another, and the news stories 501 and 502 beside them. Single player only, inside a story check.
#pragma once

// The controllers' blocks in the order 501, 502, 530, 550, 560, 680, 710, 720.
void st_Line_controllers();
