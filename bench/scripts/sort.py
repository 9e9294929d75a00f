def main():
    a = []
    x = 42
    for i in range(1, 100000 + 1):
        x = (x * 16807) % 2147483647
        a.append(x)
    a.sort()
    print(a[0], a[-1])


main()
