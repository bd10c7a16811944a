# The reference figures that `varno-report TRACE --summary` is timed against: R posterior's
# summarise_draws on every column of a whitespace-separated trace but the first (the iteration
# counter), as one chain. Not a dependency of the project: run by hand, for the closing figures.
#   Rscript bench/reference/posterior_summary.R TRACE
# prints the seconds of reading and of summarising, and the seconds per variable.
suppressPackageStartupMessages({ library(data.table); library(posterior) })
path <- commandArgs(trailingOnly = TRUE)[1]
t0 <- Sys.time()
d <- fread(path, header = FALSE)
t1 <- Sys.time()
draws <- as_draws_matrix(as.matrix(d[, -1]))
s <- summarise_draws(draws, mean, sd, ess_bulk, ess_tail, rhat, mcse_mean)
t2 <- Sys.time()
cat(sprintf("read %.3f s, summarise %.3f s, %d variables, %.3f ms per variable\n",
            as.numeric(t1 - t0, units = "secs"), as.numeric(t2 - t1, units = "secs"), ncol(draws),
            1000 * as.numeric(t2 - t1, units = "secs") / ncol(draws)))
