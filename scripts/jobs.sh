# Sourced by the scripts: how many compile and test jobs to run at once.
haldrim_jobs() { nproc 2>/dev/null || echo 2; }
