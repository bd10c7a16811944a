# The R pipeline that the unattended report of an .fst trace is timed against: read the trace,
# then for every column the report describes its mean, variance, range, the mode of a 200-point
# Gaussian kernel density and the 95% HPD interval, and the posterior probability of each model.
# Not a dependency of the project: run by hand, for the closing figures.
#   Rscript bench/reference/report_pipeline.R DATA.fst POPULATIONS
suppressPackageStartupMessages({ library(data.table); library(coda) })
args <- commandArgs(trailingOnly = TRUE)
path <- args[1]
populations <- as.integer(args[2])
d <- fread(path, header = FALSE)
model <- populations + 4                      # counter, sigma, log likelihood, the Fst, the model
described <- setdiff(2:ncol(d), model)
figures <- lapply(described, function(j) {
  x <- d[[j]]
  k <- density(x, n = 200)
  hpd <- HPDinterval(as.mcmc(x), prob = 0.95)
  c(mean = mean(x), var = var(x), min = min(x), max = max(x), mode = k$x[which.max(k$y)],
    low = hpd[1], high = hpd[2])
})
models <- table(d[[model]]) / nrow(d)
invisible(list(figures, models))
