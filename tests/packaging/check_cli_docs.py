#!/usr/bin/env python3
"""Checks that the manual pages and the bash completion know every command and
option the programs' own --help lists, so that they cannot fall behind.

Usage: check_cli_docs.py ZYN_CLI ZYN LINUX_DIR
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*[a-z]")


def run_help(*args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run(list(args) + ["--help"], capture_output=True, text=True, env=env)
    if done.returncode != 0:
        sys.exit(f"{' '.join(args)} --help failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def man_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read().replace("\\-", "-")


def completion_options(path):
    """Command -> options the completion offers for it."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    variables = {name: value.split() for name, value in
                 re.findall(r'local (\w+)="([^"]*)"', text, re.S)}
    offered = {}
    for arm, body in re.findall(r"^\s+([\w |]+)\)\s*\n?\s*(?:.*?)options=\"([^\"]*)\"", text,
                                re.M | re.S):
        words = []
        for word in body.split():
            words += variables.get(word[1:], []) if word.startswith("$") else [word]
        for command in arm.split("|"):
            offered[command.strip()] = set(words)
    return variables.get("commands", []), offered


def main():
    cli, program, linux = sys.argv[1:4]
    problems = []

    usage = run_help(cli)
    commands = re.findall(r"^\s+zyn-cli (\w+)", usage, re.M)
    if not commands:
        sys.exit("zyn-cli --help lists no commands")
    page = man_text(os.path.join(linux, "man", "zyn-cli.1"))
    completed, offered = completion_options(os.path.join(linux, "zyn-cli.bash"))
    for command in commands:
        # The birth conventions closing a help text and quoted other
        # commands ('chart --json') name options of other commands.
        text = re.sub(r"'[a-z]+ --[a-z-]+'", "", run_help(cli, command).split("\nCoordinates:")[0])
        options = set(OPTION.findall(text)) - {"--help"}
        if not re.search(rf"^\.B (zyn-cli )?{command}\b", page, re.M):
            problems.append(f"zyn-cli.1 does not describe the command {command}")
        if command not in completed:
            problems.append(f"the completion does not offer the command {command}")
        for option in sorted(options):
            if option not in page:
                problems.append(f"zyn-cli.1 does not name {option} ({command})")
            if option not in offered.get(command, set()):
                problems.append(f"the completion does not offer {option} after {command}")

    page = man_text(os.path.join(linux, "man", "zyn.1"))
    for option in sorted(set(OPTION.findall(run_help(program)))):
        if option not in page:
            problems.append(f"zyn.1 does not name {option}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
