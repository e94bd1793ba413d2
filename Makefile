.PHONY: run test bench clean
run:
	./qm run
test:
	./qm test
bench:
	./qm bench
clean:
	./qm clean
