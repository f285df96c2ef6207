# Sourced by the program tests that run in a project folder of their own: takes PROGRAM and
# SOURCE_DIR from the arguments and makes $project, a temporary folder sharing the game's content,
# removed when the test ends.
program=$1
source=$2
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
ln -s "$source/Content" "$project/Content"
